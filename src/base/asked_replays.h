#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Replays the player asks for while the game runs, where the platform offers that: the browser's
// page does (a link, a file, watch again; src/web), the desktop does not (src/desktop).

// What the main loop plays now, so that a replay asked for can end the titles or a game at once.
enum class Playing { TITLES, GAME, REPLAY };

// How a replay played back ended.
struct PlaybackResult {
    bool viewer_left = false;  // the viewer quit before the end
    bool matched = false;      // the game ended exactly as recorded
    int left_at = 0;           // the first frame seen off the recorded game, when not matched
    int frames = 0;
    int score = 0;
    int level = 0;
};

// The platform's: told what plays now, and how a replay asked for ended, for whoever asked.
void now_playing(Playing what);
void replay_ended(const PlaybackResult& result);
// The platform's: where the replay playing stands (its frame of `total`, paused, its speed), told
// as each second passes, at each frame while paused and as the pause or the speed changes.
void replay_at(int frame, int total, bool paused, int speed);
// The platform's: a frame the player asked the replay playing to show from outside the viewer's
// keys (the page's timeline), or -1; each asked once.
int take_asked_frame();

// src/replay's: the viewer's keys on one line, from their one table, for the platform's help.
std::string viewer_keys_line();
// src/replay's, for a platform that offers replays: room for a replay file of `size` bytes, to
// be written in before replay_asked; nullptr for more than a replay takes.
std::uint8_t* room_for_asked_replay(std::size_t size);
// The replay in that room, played before the next title screen; false, with the one line that
// says why, for one that cannot be played exactly. `first` says that no other was waiting.
bool replay_asked(bool& first, std::string& why);
