#include "attract/attract_loop.h"
#include "play/play_loop.h"
#include "shell/startup.h"

int main(int, char**)
{
    keep_standard_streams();
    if (setup()) {
        while (attract_mode() == 0) {
            if (play_game())
                break;
        }
    }
    shutdown();
    return 0;
}
