#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the game keeps between runs, by name, behind the seam: the desktop keeps files
// (src/desktop/storage.cpp), the browser hands them to its page (src/web/storage.cpp). Which
// names are kept, and what goes under them, the game decides.
class Storage {
public:
    virtual ~Storage() = default;
    // What is kept under `name`, whole; false when nothing (of the game's) is, or it is larger
    // than `limit` bytes.
    virtual bool read(const char* name, std::size_t limit, std::vector<std::uint8_t>& bytes) = 0;
    // Keeps `bytes` under `name` whole, or keeps what was there: false when nothing was kept.
    virtual bool write(const char* name, const std::vector<std::uint8_t>& bytes) = 0;
    // True where the game may be ended at any moment with no exit to run (a page closed), so that
    // what is to be kept goes at once.
    virtual bool ends_without_exit() const = 0;
};

Storage& storage();
// nullptr puts the build's own storage back.
void set_storage(Storage* replacement);
// The storage this build was made for (src/desktop or src/web).
Storage& system_storage();

// The desktop's: a file the player names (wobbleboom-replay FILE), read whole when it is a plain
// file of at most `limit` bytes; else `why` is one line that says why not.
bool read_named_file(const char* path, std::size_t limit, std::vector<std::uint8_t>& bytes, std::string& why);
