/*
 * Runs wobbleboom-board as a child process, learns its port from its standard output, and talks to
 * it over HTTP for the tests. A thread gathers the child's standard error into errors_ under
 * errors_mutex_ from the start until the child's end. kill_hard() and stop() both go through
 * reap(), which sets pid_ to -1 so that a later call sends no signal. The free functions post
 * games, pick fields out of the answers and walk the pages of the table.
 */
#include "board_process.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "harness/process.h"

namespace {

constexpr double START_SECONDS = 120;

// End of file and a read error both give an empty string, and the drain thread takes either as its
// end.
std::string read_some(int fd)
{
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

std::string board_program()
{
    return WOBBLEBOOM_BOARD_BINARY;
}

BoardProcess::BoardProcess(const std::vector<std::string>& args)
{
    ProcessOptions options;
    options.binary = board_program();
    // Port 0 lets the kernel pick a free port, so several boards can run side by side; the real
    // number is read from the output below.
    options.args = {"--listen", "127.0.0.1:0"};
    options.args.insert(options.args.end(), args.begin(), args.end());
    StartedGame started = start_game(options);
    pid_ = started.pid;
    out_ = started.out;
    err_ = started.err;
    // Started before the wait for the port, so a board that writes many errors at its start cannot
    // fill the pipe and stall. The lock covers the append and not the blocking read, so errors()
    // need not wait for more output.
    drain_ = std::thread([this] {
        for (std::string more = read_some(err_); !more.empty(); more = read_some(err_)) {
            std::lock_guard<std::mutex> lock(errors_mutex_);
            errors_ += more;
        }
    });
    std::string out;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(START_SECONDS);
    const std::string mark = "127.0.0.1:";
    while (out.find('\n') == std::string::npos) {
        if (std::chrono::steady_clock::now() > until) {
            // A constructor that throws gets no destructor call, so the process is ended and
            // drain_ joined here; destroying a thread that is still joinable would terminate the
            // test program.
            kill_hard();
            throw std::runtime_error("wobbleboom-board did not say where it listens: " + errors());
        }
        pollfd fd{out_, POLLIN, 0};
        // The wait is at most 100 ms, so the deadline and the child's end are looked at even while
        // it prints nothing.
        poll(&fd, 1, 100);
        if (fd.revents)
            out += read_some(out_);
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid() has reaped the child, so its number may be given to another process and
            // must not be signalled again.
            pid_ = -1;
            drain_.join();
            throw std::runtime_error("wobbleboom-board ended as it started: " + errors());
        }
    }
    std::size_t at = out.find(mark);
    if (at == std::string::npos)
        throw std::runtime_error("wobbleboom-board said: " + out);
    port_ = std::stoi(out.substr(at + mark.size()));
}

BoardProcess::~BoardProcess()
{
    if (pid_ > 0)
        stop();
    if (drain_.joinable())
        drain_.join();
    // Closed after the join, because the drain thread reads from err_ until its end.
    if (out_ >= 0)
        close(out_);
    if (err_ >= 0)
        close(err_);
}

std::unique_ptr<httplib::Client> BoardProcess::client() const
{
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port_);
    c->set_connection_timeout(30, 0);
    c->set_read_timeout(120, 0);
    c->set_write_timeout(30, 0);
    return c;
}

void BoardProcess::reap(int signal)
{
    // Besides making a second call harmless, this keeps kill() from getting -1, which would signal
    // every process the test may signal.
    if (pid_ <= 0)
        return;
    kill(pid_, signal);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls every 10 ms for up to 60 seconds, then falls back to SIGKILL and a blocking wait.
    // status_ keeps the way it ended for stop().
    while (waitpid(pid_, &status_, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    // The workers hold its standard error too; they end with the board.
    if (drain_.joinable())
        drain_.join();
}

void BoardProcess::kill_hard()
{
    reap(SIGKILL);
}

int BoardProcess::stop()
{
    reap(SIGTERM);
    // A board that had to be killed after the 60 seconds gives -1. Called again, this sends
    // nothing and answers from the same status_.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string BoardProcess::errors()
{
    std::lock_guard<std::mutex> lock(errors_mutex_);
    return errors_;
}

int board_command(const std::vector<std::string>& args)
{
    ProcessOptions options;
    options.binary = board_program();
    options.args = args;
    ProcessResult r = run_game(options);
    return r.exit_status;
}

// Walks /proc and keeps the direct children of `board`; a child's own children are not found.
// Names such as "self" become 0 in atoi() and are passed over.
std::vector<pid_t> proof_workers(pid_t board)
{
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    while (dirent* d = proc ? readdir(proc) : nullptr) {
        pid_t pid = static_cast<pid_t>(std::atoi(d->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The program name stands in parentheses and may hold spaces or a ')' itself, so the last
        // one is taken: "812 (a) b) S 640" gives state S and parent 640. A process that ended
        // meanwhile leaves the line empty and is skipped.
        std::size_t close_paren = line.rfind(')');
        if (close_paren == std::string::npos)
            continue;
        char state;
        int parent = 0;
        if (std::sscanf(line.c_str() + close_paren + 1, " %c %d", &state, &parent) == 2 && parent == board)
            found.push_back(pid);
    }
    if (proc)
        closedir(proc);
    return found;
}

Sent send_game(httplib::Client& client, const std::string& bytes, const std::string& initials)
{
    auto r = client.Post(("/api/games?initials=" + initials).c_str(), bytes, "application/octet-stream");
    // No HTTP answer becomes status 0 with the error's text as the body, so a failed check on the
    // status can print the reason.
    if (!r)
        return {0, httplib::to_string(r.error()), ""};
    return {r->status, r->body, r->get_header_value("Retry-After")};
}

// A text search for the first match, not a parser: in {"pages":5} the name is found at 1, the
// value starts at 1 + 5 + 3 = 9 and ends before the brace. A missing field gives an empty string,
// and an escaped quote would cut a value short.
std::string json_field(const std::string& body, const std::string& name)
{
    std::size_t at = body.find("\"" + name + "\":");
    if (at == std::string::npos)
        return "";
    std::size_t from = at + name.size() + 3;
    if (from < body.size() && body[from] == '"') {
        std::size_t end = body.find('"', from + 1);
        return body.substr(from + 1, end - from - 1);
    }
    std::size_t end = body.find_first_of(",}", from);
    return body.substr(from, end - from);
}

std::vector<std::string> table_ids(httplib::Client& client, int span)
{
    std::vector<std::string> ids;
    for (int page = 1;; ++page) {
        auto r = client.Get(("/api/board?span=" + std::to_string(span) + "&page=" + std::to_string(page)).c_str());
        if (!r || r->status != 200)
            throw std::runtime_error("the table did not answer: " + (r ? r->body : httplib::to_string(r.error())));
        // The searched text is 6 characters long and an id is taken to be 16, so a change in the
        // id's length must be made here too.
        for (std::size_t at = r->body.find("\"id\":\""); at != std::string::npos; at = r->body.find("\"id\":\"", at + 1))
            ids.push_back(r->body.substr(at + 6, 16));
        if (page >= std::stoi(json_field(r->body, "pages")))
            return ids;
    }
}

// The condition is tried before the clock is looked at, so it runs at least once. The limit is
// checked between calls and does not interrupt a slow one.
bool eventually(const std::function<bool()>& condition, int seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
