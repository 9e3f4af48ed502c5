#include "attract/attract_loop.h"
#include "replay/kept_games.h"
#include "replay/replay_games.h"
#include "replay/wanted_replay.h"
#include "shell/startup.h"

int main(int, char**)
{
    keep_standard_streams();
    if (setup()) {
        while (wanted_replay_waiting() || attract_mode() == 0) {
            if (play_next_game())
                break;
        }
    }
    shutdown();
    store_kept_games();
    return 0;
}
