/*
 * Starts the game as a child process under chosen conditions and collects its output and exit
 * status. start_game makes the pipes and forks; the child sets up its streams, limits, user and
 * environment before it executes the game, while the parent keeps only the read ends. run_game
 * then loops over that child, watching /proc to learn when it can take a quit request, draining
 * both pipes and enforcing the timeout. The remaining functions give tests scratch directories and
 * simple file access.
 */
#include "harness/process.h"

#include "harness/refuse_call.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

int read_pipes_once(pollfd (&fds)[2], int timeout_ms, const std::function<void(int, const char*, size_t)>& got)
{
    if (poll(fds, 2, timeout_ms) > 0) {
        for (int i = 0; i < 2; ++i) {
            // A writer that has gone can show as POLLHUP without POLLIN; the read below then
            // returns 0 and the pipe is closed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                got(i, buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    return (fds[0].fd >= 0) + (fds[1].fd >= 0);
}

pid_t fork_tied_child()
{
    // Taken before the fork: if the parent dies before the child's prctl, no death signal will
    // come, but getppid has changed and the child exits.
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
    }
    return pid;
}

namespace {

// In a forked child: makes `fd` (1 or 2) what `end` says, from the pipe (read end, write end) made
// for it. Returns false when that failed.
bool set_child_stream(int fd, StreamEnd end, const int (&pipe_fds)[2])
{
    bool done = true;
    if (end == StreamEnd::PIPE || end == StreamEnd::READER_GONE) {
        // The pipe is close-on-exec, but the copy dup2 makes is not, so the stream survives the
        // exec.
        done = dup2(pipe_fds[1], fd) == fd;
    } else if (end == StreamEnd::CLOSED) {
        close(fd);
    } else {
        int full = open("/dev/full", O_WRONLY);
        // open returns `fd` itself when that was the lowest free descriptor; it is then already in
        // place and must stay open.
        done = full >= 0 && (full == fd || dup2(full, fd) == fd);
        if (full >= 0 && full != fd)
            close(full);
    }
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return done;
}

// In the parent, after the fork: closes the child's end of the pipe and returns the read end to
// collect, or -1 (the read end closed too) when the stream is not a pipe the test reads.
int parent_stream(StreamEnd end, const int (&pipe_fds)[2])
{
    // While the parent held a write end, the read end would never report the end of the output.
    close(pipe_fds[1]);
    if (end == StreamEnd::PIPE)
        return pipe_fds[0];
    close(pipe_fds[0]);
    return -1;
}

// Runs in the child and never returns. Each kind of set-up failure has its own exit status: 125
// streams, 126 working directory, 124 user or group, 123 system call filter, 127 exec. _exit is
// used so that the copied test process does not flush its buffers or run its exit handlers a
// second time.
[[noreturn]] void exec_game(const ProcessOptions& options, const int (&out_pipe)[2], const int (&err_pipe)[2])
{
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull != 0) {
        dup2(devnull, 0);
        close(devnull);
    }
    if (!set_child_stream(1, options.out, out_pipe) || !set_child_stream(2, options.err, err_pipe))
        _exit(125);
    // Both the limit and an ignored signal carry over the exec, whereas a handler would not.
    if (options.file_size_limit >= 0) {
        rlimit limit = {static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
        setrlimit(RLIMIT_FSIZE, &limit);
        // A write past the limit then fails as on a full disk instead of killing the game.
        signal(SIGXFSZ, SIG_IGN);
    }
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
        _exit(126);
    // The group goes first: once the user is no longer root, changing groups would be refused.
    if (options.gid >= 0 && (setgroups(0, nullptr) != 0 || setresgid(options.gid, options.gid, options.gid) != 0))
        _exit(124);
    if (options.uid >= 0 && setresuid(options.uid, options.uid, options.uid) != 0)
        _exit(124);
    // A change of user or group clears the tie to the test.
    if (options.uid >= 0 || options.gid >= 0)
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (options.fallocate_error != 0 && !refuse_fallocate(options.fallocate_error)) {
        std::string why = std::string("cannot refuse fallocate: ") + std::strerror(errno) + "\n";
        (void)!write(2, why.data(), why.size());
        _exit(123);
    }
    if (options.fsync_error != 0 && !refuse_fsync(options.fsync_error)) {
        std::string why = std::string("cannot refuse fsync: ") + std::strerror(errno) + "\n";
        (void)!write(2, why.data(), why.size());
        _exit(123);
    }
    for (const auto& [name, value] : options.env) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    // argv points into `binary` and `args`, local copies that must stay unchanged until execv,
    // which wants writable strings.
    std::vector<char*> argv;
    std::string binary = options.binary;
    argv.push_back(binary.data());
    std::vector<std::string> args = options.args;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // No PATH search is made, and a relative path is resolved after the chdir above, so `binary`
    // should be absolute when cwd is set.
    execv(binary.c_str(), argv.data());
    _exit(127);
}

}  // namespace

StartedGame start_game(const ProcessOptions& options)
{
    int out_pipe[2], err_pipe[2];
    // Close-on-exec keeps these descriptors out of the game, and out of other games started while
    // this one runs.
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    StartedGame game;
    game.pid = fork_tied_child();
    if (game.pid == 0)
        exec_game(options, out_pipe, err_pipe);
    game.out = parent_stream(options.out, out_pipe);
    game.err = parent_stream(options.err, err_pipe);
    return game;
}

ProcessResult run_game(const ProcessOptions& options)
{
    StartedGame game = start_game(options);
    pid_t pid = game.pid;
    ProcessResult result;
    auto start = std::chrono::steady_clock::now();
    bool started = false, termed = false, reaped = false;
    double termed_at = 0;
    int status = 0;
    pollfd fds[2] = {{game.out, POLLIN, 0}, {game.err, POLLIN, 0}};
    int open_fds = (fds[0].fd >= 0) + (fds[1].fd >= 0);
    // Both conditions are needed: output can remain in a pipe after the exit, and the game can
    // close its streams before it exits.
    while (open_fds > 0 || !reaped) {
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Until the exec, the child is a copy of the test with the test's handlers.
        std::error_code ec;
        started = started || fs::equivalent("/proc/" + std::to_string(pid) + "/exe", options.binary, ec);
        // `termed` is set even when only while_running was given, so the callback runs once. The
        // !reaped tests matter because a process id can be reused after waitpid has collected it.
        if (!reaped && started && !termed && (options.quit || options.while_running) && catches_signal(pid, SIGTERM)) {
            if (options.while_running)
                options.while_running(pid);
            if (options.quit)
                kill(pid, SIGTERM);
            termed = true;
            termed_at = elapsed;
        }
        // SDL 1.2 posts a signal's quit request from the handler itself, and can lose it when it
        // lands while the game is inside the event queue. While SDL still catches SIGTERM (it
        // gives the handler back as it shuts down) the request is only repeated, never fatal.
        if (!reaped && termed && options.quit && elapsed - termed_at >= 10 && catches_signal(pid, SIGTERM)) {
            kill(pid, SIGTERM);
            termed_at = elapsed;
        }
        if (!reaped && result.killed.empty() && elapsed >= options.timeout_seconds) {
            kill(pid, SIGKILL);
            std::ostringstream why;
            why << "killed after " << options.timeout_seconds << " s"
                << (options.quit && !termed ? ", never seen catching SIGTERM" : "");
            result.killed = why.str();
        }
        // The 20 ms wait also paces the loop; with both descriptors at -1, poll ignores them and
        // just sleeps.
        open_fds = read_pipes_once(fds, 20, [&](int which, const char* data, size_t size) {
            (which == 0 ? result.out : result.err).append(data, size);
        });
        if (!reaped)
            reaped = waitpid(pid, &status, WNOHANG) == pid;
    }
    // Death by a signal, such as the SIGKILL above, gives -1.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool catches_signal(pid_t pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The mask is hexadecimal with signal n at bit n - 1: SIGTERM is 15, so a mask of 4000
        // shifted right by 14 gives 1.
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

ScratchDir::ScratchDir()
{
    std::string pattern = (fs::temp_directory_path() / "wobbleboom-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    // A test may have taken away its own rights to the directory, which would stop the removal.
    // Errors go to `ec`, so the destructor does not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A missing file and an empty one both give an empty string.
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& content)
{
    // Existing content is truncated, and the stream closes on return, so the game can read the
    // file at once.
    std::ofstream out(path, std::ios::binary);
    out << content;
}

void copy_sprites(const std::string& dir)
{
    fs::create_directories(dir + "/data/images");
    for (const auto& entry : fs::directory_iterator(std::string(WOBBLEBOOM_SOURCE_DIR) + "/data/images"))
        fs::copy_file(entry.path(), dir + "/data/images/" + entry.path().filename().string(),
                      fs::copy_options::overwrite_existing);
}
