#include "attract/attract_loop.h"
#include "replay/kept_games.h"
#include "replay/replay_games.h"
#include "replay/wanted_replay.h"
#include "shell/quit_log.h"
#include "shell/startup.h"

int main(int, char**)
{
    keep_standard_streams();
    QuitLog quit_log;
    if (!setup()) {
        quit_log.write("start-up failed");
    } else {
        quit_log.watch();
        for (;;) {
            if (!wanted_replay_waiting() && attract_mode() != 0) {
                quit_log.write("on the titles");
                break;
            }
            if (play_next_game()) {
                quit_log.write("in a game");
                break;
            }
        }
    }
    shutdown();
    store_kept_games();
    return 0;
}
