/*
 * Hands replays to a fixed set of worker processes and brings back their proofs. prove() takes an
 * idle worker or waits in a bounded queue, ask() exchanges one request and one answer over the
 * worker's two pipes, and the worker then returns to the idle list. A worker that fails to answer
 * is killed and replaced. run_proof_worker() is the other end, looping over the same messages: a
 * size and the bytes one way, a WorkerAnswer and its text the other.
 */
#include "board/proof_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "board/limits.h"

extern char** environ;

namespace {

// Agreed by both sides: spawn() places the pipe ends on these numbers and the worker opens nothing
// itself.
constexpr int REQUEST_FD = 3;
constexpr int ANSWER_FD = 4;
// Far more than the longest game allowed takes, even under the sanitizers.
constexpr int PROOF_MILLISECONDS = 120000;
constexpr std::size_t MAX_WHY = 1024;
// The workers yield the processor to the board's own threads: a table's reader is answered
// between two slices of a proof, never after it.
constexpr int WORKER_NICENESS = 10;

// What a worker sends back: the proof's numbers, then `why_size` bytes of its line.
struct WorkerAnswer {
    // Sent as raw memory, which works because both ends run the same program. A change of fields
    // changes both sides together.
    std::int32_t exact, frames, score, level, three_score, three_frame, ten_score, ten_frame;
    std::uint32_t why_size;
};

// Waits until fd is ready for `events`; with no deadline, at once.
bool ready_by(int fd, short events, std::chrono::steady_clock::time_point* deadline)
{
    if (!deadline)
        return true;
    for (;;) {
        // Worked out anew on each turn, so a wait interrupted by a signal does not start its full
        // time again.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd pfd{fd, events, 0};
        int ready = poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // A closed or broken pipe also counts as ready; the read or write that follows then
        // reports it.
        return ready > 0;
    }
}

// Writes all of it; with a deadline, gives up at it (a worker that stopped reading).
bool write_all(int fd, const void* data, std::size_t size, std::chrono::steady_clock::time_point* deadline)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        if (!ready_by(fd, POLLOUT, deadline))
            return false;
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // Writing to a dead worker fails here and does not end the board, because serve() ignores
        // SIGPIPE.
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads exactly `size` bytes; with a deadline, waits no later than it.
bool read_all(int fd, void* data, std::size_t size, std::chrono::steady_clock::time_point* deadline)
{
    char* p = static_cast<char*>(data);
    while (size > 0) {
        if (!ready_by(fd, POLLIN, deadline))
            return false;
        ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the other side closed its end, so a message cut short counts as a failure. A
        // size of 0 never gets here and succeeds.
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

ProofPool::ProofPool(const std::string& program, int workers, int queue)
    : program_(program), queue_(queue), workers_(workers)
{
    for (int i = 0; i < workers; ++i)
        idle_.push_back(spawn());
}

ProofPool::~ProofPool()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits for workers still out with prove() to come back, so none is ended in the middle of a
    // proof. workers_ must match the number really alive, or this wait would not finish.
    freed_.wait(lock, [this] { return static_cast<int>(idle_.size()) == workers_; });
    for (Worker& w : idle_)
        end(w);
}

ProofPool::Worker ProofPool::spawn()
{
    int request[2], answer[2];
    // Close-on-exec keeps these ends out of workers started later. A copy held by another worker
    // would keep the pipe open after its owner had gone.
    if (pipe2(request, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("no pipe for a proof worker: ") + std::strerror(errno));
    if (pipe2(answer, O_CLOEXEC) != 0) {
        close(request[0]);
        close(request[1]);
        throw std::runtime_error(std::string("no pipe for a proof worker: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lose close-on-exec, so they stay open in the new program.
    posix_spawn_file_actions_adddup2(&actions, request[0], REQUEST_FD);
    posix_spawn_file_actions_adddup2(&actions, answer[1], ANSWER_FD);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    char* argv[] = {const_cast<char*>(program_.c_str()), const_cast<char*>("prove-worker"), nullptr};
    pid_t pid = -1;
    int failed = posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The worker's ends are closed here so that its death shows as end of file on the answer pipe;
    // a copy left in the board would hide it.
    close(request[0]);
    close(answer[1]);
    if (failed != 0) {
        close(request[1]);
        close(answer[0]);
        throw std::runtime_error(std::string("cannot start a proof worker: ") + std::strerror(failed));
    }
    return {pid, request[1], answer[0]};
}

int ProofPool::end(Worker& w)
{
    close(w.to);
    close(w.from);
    // Has no effect on a worker that has already crashed, so the status still names its own
    // signal. waitpid also clears the dead process from the system's table.
    kill(w.pid, SIGKILL);
    int status = 0;
    waitpid(w.pid, &status, 0);
    return status;
}

ProofPool::Outcome ProofPool::prove(const std::string& bytes, Proof& proof)
{
    Worker w;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The limit applies only when no worker is idle. With one busy worker and a queue of 2,
        // two callers wait and a third gets QUEUE_FULL at once.
        if (idle_.empty() && waiting_ >= queue_)
            return Outcome::QUEUE_FULL;
        ++waiting_;
        freed_.wait(lock, [this] { return !idle_.empty(); });
        --waiting_;
        // Once off the list the worker belongs to this call, so the proof runs without the mutex
        // and others run beside it.
        w = idle_.back();
        idle_.pop_back();
    }
    bool answered = ask(w, bytes, proof);
    // After a failure the pipes may hold half a message, so the worker cannot be used again. The
    // replay is not retried: the caller gets WORKER_LOST even when the replacement starts.
    if (!answered) {
        int status = end(w);
        std::fprintf(stderr, "wobbleboom-board: a proof worker stopped (%s); another is started\n",
                     WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "no answer");
        try {
            w = spawn();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "wobbleboom-board: %s\n", e.what());
            std::lock_guard<std::mutex> lock(mutex_);
            // The pool goes on with one worker fewer. The destructor compares against this count,
            // so it is woken to check again.
            --workers_;
            freed_.notify_all();
            return Outcome::WORKER_LOST;
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        idle_.push_back(w);
    }
    freed_.notify_one();
    return answered ? Outcome::PROVED : Outcome::WORKER_LOST;
}

bool ProofPool::ask(Worker& w, const std::string& bytes, Proof& proof)
{
    // One deadline covers the whole exchange, both writes and both reads.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PROOF_MILLISECONDS);
    std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
    if (!write_all(w.to, &size, sizeof size, &deadline) || !write_all(w.to, bytes.data(), bytes.size(), &deadline))
        return false;
    WorkerAnswer a;
    // The text's size is checked before memory is set aside for it. `proof` is filled in only
    // after everything has arrived, so a failure leaves it as it was.
    if (!read_all(w.from, &a, sizeof a, &deadline) || a.why_size > MAX_WHY)
        return false;
    std::string why(a.why_size, '\0');
    if (!read_all(w.from, &why[0], why.size(), &deadline))
        return false;
    proof.exact = a.exact != 0;
    proof.why = why;
    proof.frames = a.frames;
    proof.score = a.score;
    proof.level = a.level;
    proof.three_minutes = {a.three_score, a.three_frame};
    proof.ten_minutes = {a.ten_score, a.ten_frame};
    return true;
}

int run_proof_worker()
{
    // A worker outlives no board: it ends with the board even when the board is killed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setpriority(PRIO_PROCESS, 0, WORKER_NICENESS);
    std::string bytes;
    for (;;) {
        std::uint32_t size = 0;
        // Waits without a deadline for the next replay; the board closing the pipe ends the loop.
        // A size over the limit also ends the worker, which the board sees as a lost one, so
        // callers must keep within MAX_BODY_BYTES, as the server's payload limit does.
        if (!read_all(REQUEST_FD, &size, sizeof size, nullptr) || size > MAX_BODY_BYTES)
            return 0;
        bytes.resize(size);
        if (!read_all(REQUEST_FD, &bytes[0], size, nullptr))
            return 0;
        Proof p = prove_replay(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        // Cut to the length ask() accepts; a longer line would make it reject the whole answer.
        std::string why = p.why.substr(0, MAX_WHY);
        WorkerAnswer a{p.exact ? 1 : 0,          p.frames,
                 p.score,                  p.level,
                 p.three_minutes.score,    p.three_minutes.frame,
                 p.ten_minutes.score,      p.ten_minutes.frame,
                 static_cast<std::uint32_t>(why.size())};
        if (!write_all(ANSWER_FD, &a, sizeof a, nullptr) || !write_all(ANSWER_FD, why.data(), why.size(), nullptr))
            return 0;
    }
}
