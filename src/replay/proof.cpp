/*
 * Decodes a replay, plays it back with `screen` null and reports what the playback reached.
 * `screen` is shared with the rest of the program, so it is put back as soon as the playback
 * returns; a return added between the two would leave it null.
 */
#include "replay/proof.h"

#include "base/screen.h"
#include "play/play_state.h"
#include "replay/replay_file.h"
#include "replay/replay_games.h"
#include "replay/unwatched.h"

namespace {

// Gives both trackers the same frame and score, the score read from the play state as the earlier
// frames left it.
class SpanWatch final : public FrameWatch {
public:
    void frame_begun(int frames) override
    {
        three_minutes.frame_begun(frames, score);
        ten_minutes.frame_begun(frames, score);
    }
    SpanTracker three_minutes{THREE_MINUTES};
    SpanTracker ten_minutes{TEN_MINUTES};
};

}  // namespace

Proof prove_replay(const std::uint8_t* bytes, std::size_t size)
{
    Proof proof;
    Replay replay;
    if (!decode_replay(bytes, size, replay, proof.why))
        return proof;
    SDL_Surface* shown = screen;
    screen = nullptr;
    SpanWatch spans;
    Unwatched nothing;
    PlaybackResult played = play_back(replay, nothing, &spans);
    screen = shown;
    proof.exact = played.matched;
    proof.frames = played.frames;
    proof.score = played.score;
    proof.level = played.level;
    // The trackers close on the playback's own frames and score, not the recorded ones.
    proof.three_minutes = spans.three_minutes.at_end(played.frames, played.score);
    proof.ten_minutes = spans.ten_minutes.at_end(played.frames, played.score);
    if (!proof.exact)
        proof.why = "left the recorded game at frame " + std::to_string(played.left_at) + " (recorded: score " +
                    std::to_string(replay.score) + ", level " + std::to_string(replay.level) + ", frames " +
                    std::to_string(replay.frames) + ")";
    return proof;
}
