#pragma once
#include "replay/replay_file.h"
#include "replay/seek_map.h"

// Plays `replay` again, unseen, with pictures only inside the wrecks' leftover spans that
// `map.spans` gives, and keeps their pictures in `map.snapshots`: every SNAPSHOT_FRAMES frames
// and as each burst inside one begins, each against its span's settled picture
// (`map.settled`). Needs `screen` for the pictures' format; without it keeps none.
constexpr int SNAPSHOT_FRAMES = 240;
void keep_snapshots(const Replay& replay, SeekMap& map);
