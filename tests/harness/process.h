#pragma once
#include <poll.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// The real game binary run as a process.
struct ProcessResult {
    int exit_status = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
    std::string killed;  // why the test had to kill the game, or empty
};

// Where the game's standard output or error goes: a pipe the test reads, a pipe whose reader has
// gone before the game writes, a closed descriptor, or /dev/full (every write fails with ENOSPC).
enum class StreamEnd { PIPE, READER_GONE, CLOSED, FULL_DEVICE };

struct ProcessOptions {
    std::string binary = WOBBLEBOOM_BINARY;                 // the game to run
    std::string cwd;                                        // working directory
    std::vector<std::pair<std::string, std::string>> env;   // set (empty value: unset)
    std::vector<std::string> args;                          // extra arguments
    // Send SIGTERM, SDL's quit request, as soon as the game is seen catching it: SDL installs its
    // handler during start-up, and a signal sent before then would kill the game.
    bool quit = false;
    // Called with the game's process id once it catches SIGTERM, before the quit request is sent.
    std::function<void(pid_t)> while_running;
    double timeout_seconds = 30;                            // SIGKILL after this long
    long file_size_limit = -1;  // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored; -1: unchanged
    // When set, every fallocate(2) of the game fails with this error, as on a disk that refuses room.
    int fallocate_error = 0;
    // When set, every fsync(2) of the game fails with this error, as on a disk that fails to write back.
    int fsync_error = 0;
    StreamEnd out = StreamEnd::PIPE;
    StreamEnd err = StreamEnd::PIPE;
    // Run as this user and group, with no supplementary groups (the test must be root); -1: as is.
    int uid = -1;
    int gid = -1;
};

// Runs the game to its end (or to the timeout), collecting what it writes.
ProcessResult run_game(const ProcessOptions& options);

// The game started as the test's child, as `options` say (its timeout, quit and while_running
// aside); out and err are the read ends of its standard output and error, or -1 where those are no
// pipe the test reads.
struct StartedGame {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};
StartedGame start_game(const ProcessOptions& options);

// fork(), for a child that dies with the test process, so a crashed test leaves none behind;
// throws when there is no child.
pid_t fork_tied_child();

// Whether the process has a handler installed for `signal` (its SigCgt in /proc).
bool catches_signal(pid_t pid, int signal);

// Waits up to timeout_ms for the child's standard output and error (fds[0] and fds[1]) and hands
// what they hold to `got` (0 for output, 1 for error). A pipe at its end is closed and its fd set
// to -1. Returns how many pipes are still open.
int read_pipes_once(pollfd (&fds)[2], int timeout_ms, const std::function<void(int, const char*, size_t)>& got);

// A fresh scratch directory under the system's temporary folder, removed by the destructor.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);
// Copies the game's data/images into dir/data/images, optionally leaving out or replacing files.
void copy_sprites(const std::string& dir);
