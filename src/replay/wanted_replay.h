#pragma once
#include "replay/replay_file.h"

// A replay the player asked for (base/asked_replays.h), waiting to be played.
bool wanted_replay_waiting();
bool take_wanted_replay(Replay& replay);
