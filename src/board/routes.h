#pragma once
#include <httplib.h>

#include <string>
#include <vector>

#include "board/proof_pool.h"
#include "board/rate_budget.h"
#include "board/static_files.h"
#include "board/storage.h"

struct BoardParts {
    Storage& storage;
    ProofPool& proofs;
    RateBudget& budget;
    SiteFolder& site;
    std::vector<std::string> origins;  // allowed to read the API from their pages
    bool behind_proxy = false;         // the sender is the last address of X-Forwarded-For
};

// The API, the board's page and the game's site, on one server (docs/board.md).
void add_routes(httplib::Server& server, BoardParts& board);
