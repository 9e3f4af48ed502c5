/*
 * Alternates titles and play until either reports a quit; a waiting replay skips attract_mode,
 * though watch.titles() is still called.
 */
#include "shell/main_cycle.h"

#include "attract/attract_loop.h"
#include "replay/replay_games.h"
#include "replay/wanted_replay.h"

CycleEnd main_cycle(CycleWatch& watch)
{
    for (;;) {
        watch.titles();
        if (!wanted_replay_waiting() && attract_mode() != 0)
            return CycleEnd::TITLES;
        watch.next();
        if (play_next_game())
            return CycleEnd::GAME;
    }
}
