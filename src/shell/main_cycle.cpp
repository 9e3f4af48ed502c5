#include "shell/main_cycle.h"

#include "attract/attract_loop.h"
#include "replay/kept_games.h"
#include "replay/replay_games.h"

void main_cycle(CycleWatch& watch)
{
    for (;;) {
        watch.titles();
        if (!wanted_replay_waiting() && attract_mode() != 0)
            return;
        watch.next();
        if (play_next_game())
            return;
    }
}
