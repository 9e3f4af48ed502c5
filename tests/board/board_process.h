#pragma once
#include <httplib.h>
#include <sys/types.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The real wobbleboom-board as a process of the test, listening on a free port of 127.0.0.1.
class BoardProcess {
public:
    // Starts it with these arguments (beside --listen) and waits until it says where it listens.
    explicit BoardProcess(const std::vector<std::string>& args);
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;
    ~BoardProcess();

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // A client with generous timeouts: the machines are shared and loaded.
    std::unique_ptr<httplib::Client> client() const;
    // Ends it with SIGKILL, as a crash would; what it wrote to standard error stays readable.
    void kill_hard();
    // Ends it with SIGTERM; its exit status (-1 when killed by a signal).
    int stop();
    std::string errors();

private:
    void reap(int signal);
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    int port_ = 0;
    int status_ = 0;
    std::mutex errors_mutex_;
    std::string errors_;
    std::thread drain_;  // standard error read as it comes, so the board never blocks on it
};

std::string board_program();
// The board's "hide"/"unhide" run on the command line: its exit status.
int board_command(const std::vector<std::string>& args);
// The process ids of the board's proof workers.
std::vector<pid_t> proof_workers(pid_t board);

struct Sent {
    int status = 0;
    std::string body;
    std::string retry_after;
};
Sent send_game(httplib::Client& client, const std::string& bytes, const std::string& initials = "ABC");
// Waits for the condition with a generous limit: the machines are shared.
bool eventually(const std::function<bool()>& condition, int seconds = 120);
// The value of a field in a flat part of a JSON answer: "id":"...", "pages":5.
std::string json_field(const std::string& body, const std::string& name);
// Every entry's id on a span's table, in order, over all its pages.
std::vector<std::string> table_ids(httplib::Client& client, int span = 3);
