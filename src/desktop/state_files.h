#pragma once
#include <cstdint>
#include <vector>

// The game's own folder for what it keeps between runs, $XDG_STATE_HOME/wobbleboom
// (~/.local/state/wobbleboom when that is unset or not an absolute path), made on first use.
// Nothing in it that belongs to someone else, or is not a plain file, is followed or replaced.
class StateFolder {
public:
    StateFolder();
    ~StateFolder();
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

    // False when HOME is unset or the folder cannot be made ours.
    bool is_open() const { return fd_ >= 0; }
    // The whole file or nothing: a failure on the way (a full disk) leaves the old file whole and
    // no other file behind.
    bool write(const char* name, const std::vector<std::uint8_t>& bytes);
    // False when there is no such plain file of ours, or it is larger than `limit`.
    bool read(const char* name, std::size_t limit, std::vector<std::uint8_t>& bytes);

private:
    int fd_ = -1;
};
