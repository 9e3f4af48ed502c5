#pragma once
#include <string>

#include "harness/process.h"

// Where the game keeps its replays in a home, with XDG_STATE_HOME unset.
inline std::string kept_replays_folder(const std::string& home) { return home + "/.local/state/wobbleboom"; }

// wobbleboom-replay --check on a replay file, run from the project root.
inline ProcessResult check_replay(const std::string& file)
{
    ProcessOptions check;
    check.binary = WOBBLEBOOM_REPLAY_BINARY;
    check.cwd = WOBBLEBOOM_SOURCE_DIR;
    check.args = {"--check", file};
    return run_game(check);
}
