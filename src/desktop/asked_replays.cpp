#include "base/asked_replays.h"

// Replays are watched with wobbleboom-replay: the game itself is never asked for one.
void now_playing(Playing) {}
void replay_ended(const PlaybackResult&) {}
void replay_at(int, int, bool, int) {}
int take_asked_frame() { return -1; }
