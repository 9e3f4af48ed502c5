/*
 * Runs games behind a swapped platform: a recorder that notes the player's events, or a playback
 * that stands in for the player. Both wrappers are locals, so the former platform must be back in
 * place before they go out of scope.
 */
#include "replay/replay_games.h"

#include "base/screen.h"
#include "play/play_loop.h"
#include "play/play_state.h"
#include "replay/kept_games.h"
#include "replay/playback.h"
#include "replay/recorder.h"
#include "replay/seek.h"
#include "replay/viewer.h"
#include "replay/wanted_replay.h"

bool play_kept_game()
{
    Platform& below = platform();
    Recorder recorder(below);
    set_platform(&recorder);
    bool quit = play_game();
    set_platform(&below);
    Replay replay;
    // A game too long for a replay still counts as played; it is just not kept.
    if (recorder.finish(quit, replay))
        keep_game(replay);
    return quit;
}

bool play_next_game()
{
    Replay wanted;
    if (!take_wanted_replay(wanted)) {
        now_playing(Playing::GAME);
        bool quit = play_kept_game();
        now_playing(Playing::TITLES);
        return quit;
    }
    now_playing(Playing::REPLAY);
    Viewer viewer(platform());
    viewer.show_times(wanted.frames, nullptr);
    PlaybackResult result = watch_replay(wanted, viewer);
    replay_ended(result);
    // Played to its end, the replay stays under the card that says so until a key, as on the desktop.
    if (!result.viewer_left && screen)
        viewer.hold_last_picture(screen, result.score, result.level);
    now_playing(Playing::TITLES);
    // Leaving a replay is not quitting the game, so this is false however the watching ended.
    return false;
}

PlaybackResult play_back(const Replay& replay, Platform& around, FrameWatch* watch)
{
    Platform& below = platform();
    Playback playback(around, replay, watch);
    set_platform(&playback);
    bool quit = play_game();
    set_platform(&below);
    PlaybackResult result;
    result.viewer_left = playback.viewer_left();
    // A replay left early has not reached its end, so it never counts as matched.
    result.matched = !result.viewer_left && playback.matches(quit);
    result.left_at = playback.left_at();
    result.frames = playback.frames();
    // The game's own globals, read before another game can change them.
    result.score = score;
    result.level = level;
    return result;
}
