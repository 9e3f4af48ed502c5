#pragma once
#include <string>
#include <vector>

// wobbleboom-board's command line (docs/board.md).
struct Options {
    std::string command;  // empty: serve; "hide", "unhide" with `id`; "prove-worker"
    std::string id;
    std::string host = "127.0.0.1";
    int port = 8000;
    std::string site;
    std::string database = "board.sqlite";
    std::vector<std::string> origins;
    int proofs = 0;  // 0: one for each core
    int connections = 64;
    int sendings_per_minute = 10;
    bool behind_proxy = false;
};

// False with a line in `why` for a command line it cannot take.
bool parse_options(int argc, char** argv, Options& options, std::string& why);
extern const char* const USAGE;
