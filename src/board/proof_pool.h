#pragma once
#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "replay/proof.h"

// Proofs run in worker processes, each proving one replay at a time: the rules keep their state
// in globals, and a process of their own also keeps a fault in the rules away from the board.
// A sending waits for a worker in a bounded queue; past it, the board answers 503 at once.
class ProofPool {
public:
    enum class Outcome { PROVED, QUEUE_FULL, WORKER_LOST };

    // `program` is the board itself, run as `program prove-worker`.
    ProofPool(const std::string& program, int workers, int queue);
    ProofPool(const ProofPool&) = delete;
    ProofPool& operator=(const ProofPool&) = delete;
    ~ProofPool();

    Outcome prove(const std::string& bytes, Proof& proof);

private:
    struct Worker {
        pid_t pid = -1;
        int to = -1, from = -1;
    };
    Worker spawn();
    static int end(Worker& w);  // its wait status
    bool ask(Worker& w, const std::string& bytes, Proof& proof);

    std::string program_;
    int queue_;
    int waiting_ = 0;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<Worker> idle_;
    int workers_;
};

// The worker's side: proves what comes in on descriptor 3 and answers on 4, until the board goes.
int run_proof_worker();
