#pragma once
#include "replay/replay_file.h"
#include "replay/seek_map.h"

// Plays `replay` again, unseen, with pictures only inside the wrecks' leftover spans that
// `map.spans` gives, and keeps their pictures in `map.snapshots`: every SNAPSHOT_FRAMES frames,
// as each burst inside one begins, and where the chips left are all gone (the pictures stop
// there until the next wreck). Needs `screen` for the pictures' format; without it keeps none.
constexpr int SNAPSHOT_FRAMES = 240;
void keep_snapshots(const Replay& replay, SeekMap& map);
