#pragma once
#include <ctime>
#include <string>

#include "board/proof_pool.h"
#include "board/rate_budget.h"
#include "board/storage.h"

// A game sent to the board: checked against every limit, proved by playing it back, then stored.
struct Answer {
    int status = 200;
    std::string body;     // JSON
    int retry_after = 0;  // seconds, for a 503
};

struct Sending {
    std::string initials, bytes;
    std::string sender;  // the address, for the budget only: never stored, never logged
};

// The sender's budget is spent only by a sending that passes the cheap checks: a proof is the
// work it guards.
Answer send_game(Storage& storage, ProofPool& proofs, RateBudget& budget, const Sending& sending);
