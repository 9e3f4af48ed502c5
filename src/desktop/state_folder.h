#pragma once

// The game's own folder for what it keeps between runs, $XDG_STATE_HOME/wobbleboom
// (~/.local/state/wobbleboom when that is unset or not an absolute path), made on first use and
// open as long as this lives. A link, or a folder of someone else's, is not the game's.
class StateFolder {
public:
    StateFolder();
    ~StateFolder();
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

    // -1 when HOME is unset or the folder cannot be made ours.
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};
