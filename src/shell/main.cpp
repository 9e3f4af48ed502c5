#include "replay/kept_games.h"
#include "shell/main_cycle.h"
#include "shell/startup.h"

int main(int, char**)
{
    keep_standard_streams();
    if (setup()) {
        CycleWatch unwatched;
        main_cycle(unwatched);
    }
    shutdown();
    store_kept_games();
    return 0;
}
