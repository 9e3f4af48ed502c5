/*
 * Runs the game from start-up to exit; shutdown and store_kept_games follow a failed setup too,
 * and the exit status is 0 either way.
 */
#include "replay/kept_games.h"
#include "shell/main_cycle.h"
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
        CycleWatch unwatched;
        quit_log.write(main_cycle(unwatched) == CycleEnd::TITLES ? "on the titles" : "in a game");
    }
    shutdown();
    store_kept_games();
    return 0;
}
