// A replay proved by its rules alone, with no picture drawn: it reaches the check words and the
// end that the game reaches with pictures, and its spans come from the playback, never from
// what the file claims.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/frame_count.h"
#include "base/screen.h"
#include "harness/sdl_fixture.h"
#include "play/detonation.h"
#include "play/play_loop.h"
#include "play/play_state.h"
#include "play/random.h"
#include "replay/checkpoint.h"
#include "replay/pictures_from.h"
#include "replay/proof.h"
#include "replay/recorder.h"
#include "replay/replay_games.h"
#include "replay/unwatched.h"

namespace {

// A player who presses at random: arrows held and let go, shots by key and button, the pointer
// moved; the game's own generator makes the input before the game begins, and the game ends by
// ESC, or by a quit, at its last frame.
class RandomPlayer final : public Platform {
public:
    RandomPlayer(std::uint32_t seed, int frames, bool quit) : script_(static_cast<std::size_t>(frames) + 1)
    {
        random_seed(seed);
        // In every other game an arrow held from the start tilts the plank to the burst; in the
        // others the weights have the time to fall on the cannon.
        if (seed % 2 == 0)
            script_[1].push_back(key_down(random_draw() % 2 ? SDLK_LEFT : SDLK_RIGHT));
        for (int frame = 2; frame < frames; ++frame) {
            int d = random_draw() % 100;
            std::vector<SDL_Event>& batch = script_[static_cast<std::size_t>(frame)];
            if (d < 2)
                batch.push_back(key_down(d % 2 ? SDLK_LEFT : SDLK_RIGHT));
            else if (d < 3)
                batch.push_back(key_up(random_draw() % 2 ? SDLK_LEFT : SDLK_RIGHT));
            else if (d < 14)
                batch.push_back(key_down(SDLK_SPACE));
            else if (d < 16)
                batch.push_back(mouse_motion(random_draw() % SCREEN_W, 200));
            else if (d < 17)
                batch.push_back(mouse_button(100, 100));
        }
        script_.back().push_back(quit ? quit_event() : key_down(SDLK_ESCAPE));
    }
    Uint32 ticks() override { return now_; }
    void delay(Uint32 ms) override { now_ += ms; }
    int poll_event(SDL_Event* event) override
    {
        if (wreck_timer > 0)
            saw_wreck = true;
        std::size_t frame = static_cast<std::size_t>(frames_.current());
        if (frame < script_.size() && next_ < script_[frame].size()) {
            *event = script_[frame][next_++];
            return 1;
        }
        frames_.ends();
        next_ = 0;
        return 0;
    }
    void update_rects(SDL_Surface*, int, SDL_Rect*) override {}
    void flip(SDL_Surface*) override {}

    bool saw_wreck = false;

private:
    std::vector<std::vector<SDL_Event>> script_;
    Uint32 now_ = 0;
    FrameCount frames_;
    std::size_t next_ = 0;
};

// One game of the random player, recorded as it plays (with pictures when there is a screen).
Replay record_random_game(std::uint32_t seed, int frames, bool quit, bool* saw_wreck = nullptr)
{
    RandomPlayer player(seed, frames, quit);
    random_seed(seed * 2654435761u);
    Recorder recorder(player);
    set_platform(&recorder);
    bool quitted = play_game();
    set_platform(nullptr);
    Replay replay;
    EXPECT_TRUE(recorder.finish(quitted, replay));
    if (saw_wreck)
        *saw_wreck = player.saw_wreck;
    return replay;
}

Proof prove(const Replay& replay)
{
    std::vector<std::uint8_t> bytes = encode_replay(replay);
    return prove_replay(bytes.data(), bytes.size());
}

std::vector<std::uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> kept_replays()
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(WOBBLEBOOM_SOURCE_DIR) + "/tests/replays"))
        if (entry.path().extension() == ".wbreplay")
            paths.push_back(entry.path().string());
    return paths;
}

Replay kept(const std::string& name)
{
    std::vector<std::uint8_t> bytes = read_bytes(std::string(WOBBLEBOOM_SOURCE_DIR) + "/tests/replays/" + name);
    Replay replay;
    std::string why;
    EXPECT_TRUE(decode_replay(bytes.data(), bytes.size(), replay, why)) << why;
    return replay;
}

// The score a game stands at after its first `frames` frames: the same game left by ESC at that
// frame, played to its end by the rules. No span is taken here.
int score_after(const Replay& replay, int frames)
{
    Replay cut = replay;
    cut.events.erase(std::remove_if(cut.events.begin(), cut.events.end(),
                                    [frames](const ReplayEvent& e) { return e.frame > frames; }),
                     cut.events.end());
    cut.events.push_back({frames, ReplayEventKind::KEY_DOWN, SDLK_ESCAPE, 0});
    cut.frames = frames;
    cut.end = GameEnd::LEFT;
    SDL_Surface* shown = screen;
    screen = nullptr;
    Unwatched nothing;
    PlaybackResult played = play_back(cut, nothing);
    screen = shown;
    EXPECT_EQ(played.frames, frames);
    return played.score;
}

// A span's score is the score after its frames, first reached at its frame.
void expect_span(const Replay& replay, const SpanScore& span, int span_frames, int game_frames)
{
    int end = std::min(span_frames, game_frames);
    EXPECT_EQ(span.score, score_after(replay, end));
    ASSERT_GT(span.score, 0);
    ASSERT_GT(span.frame, 0);
    EXPECT_LE(span.frame, end);
    EXPECT_EQ(score_after(replay, span.frame), span.score);
    EXPECT_LT(score_after(replay, span.frame - 1), span.score);
}

class ProofWithPictures : public SdlFixture {};

TEST_F(ProofWithPictures, EveryKeptReplayEndsAlikeWithPicturesAndWithout)
{
    for (const std::string& path : kept_replays()) {
        SCOPED_TRACE(path);
        std::vector<std::uint8_t> bytes = read_bytes(path);
        Replay replay;
        std::string why;
        ASSERT_TRUE(decode_replay(bytes.data(), bytes.size(), replay, why)) << why;
        Unwatched nothing;
        PlaybackResult drawn = play_back(replay, nothing);
        EXPECT_TRUE(drawn.matched) << "left at frame " << drawn.left_at;
        std::uint16_t drawn_end = play_checkpoint();

        SDL_Surface* shown = screen;
        Proof proof = prove_replay(bytes.data(), bytes.size());
        EXPECT_TRUE(proof.exact) << proof.why;
        EXPECT_EQ(proof.frames, drawn.frames);
        EXPECT_EQ(proof.score, drawn.score);
        EXPECT_EQ(proof.level, drawn.level);
        EXPECT_EQ(play_checkpoint(), drawn_end) << "the play state after the last frame";
        EXPECT_EQ(screen, shown) << "the proof gives the screen back";
    }
}

// A thousand games in ten slices, which ctest runs side by side. Each game is recorded with
// pictures, check word by check word, and proved without them; both must leave the same play
// state after the last frame too.
constexpr int SLICES = 10;
constexpr int GAMES_A_SLICE = 100;
constexpr int RANDOM_GAME_FRAMES = 400;

class RandomGames : public SdlFixture, public ::testing::WithParamInterface<int> {};

TEST_P(RandomGames, EndAlikeWithPicturesAndWithout)
{
    static int bursts = 0;
    bursts = 0;
    set_blast_surface_maker([] {
        ++bursts;
        return make_blast_surface();
    });
    int wrecks = 0, quits = 0;
    for (int game = GetParam() * GAMES_A_SLICE; game < (GetParam() + 1) * GAMES_A_SLICE; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        bool quit = game % 10 == 9;
        bool wrecked = false;
        Replay replay = record_random_game(static_cast<std::uint32_t>(game + 1), RANDOM_GAME_FRAMES, quit, &wrecked);
        std::uint16_t drawn_end = play_checkpoint();
        Proof proof = prove(replay);
        ASSERT_TRUE(proof.exact) << proof.why;
        // Past the last check word, the play state after the last frame.
        ASSERT_EQ(play_checkpoint(), drawn_end);
        EXPECT_EQ(proof.frames, replay.frames);
        wrecks += wrecked;
        quits += replay.end == GameEnd::QUIT;
    }
    set_blast_surface_maker(nullptr);
    // The games go through what the pictures take draws for, and both ends.
    EXPECT_GE(bursts, 10);
    EXPECT_GE(wrecks, 10);
    EXPECT_EQ(quits, GAMES_A_SLICE / 10);
}

INSTANTIATE_TEST_SUITE_P(Thousand, RandomGames, ::testing::Range(0, SLICES));

TEST(Proof, TheCheckWordsAreAllCompared)
{
    Replay replay = kept("levels.wbreplay");
    std::size_t last = replay.checkpoints.size() - 1;
    for (std::size_t changed : {std::size_t{0}, last / 2, last}) {
        SCOPED_TRACE("check word " + std::to_string(changed));
        Replay forged = replay;
        forged.checkpoints[changed] ^= 1;
        Proof proof = prove(forged);
        EXPECT_FALSE(proof.exact);
        EXPECT_EQ(proof.why.rfind("left the recorded game at frame " +
                                      std::to_string((changed + 1) * CHECKPOINT_FRAMES) + " (",
                                  0),
                  0u)
            << proof.why;
    }
}

// What the file claims of its end is checked, and the proof reports what the playback reached.
TEST(Proof, AClaimedEndThatWasNotPlayedIsRefused)
{
    Replay replay = kept("levels.wbreplay");
    Proof played = prove(replay);
    ASSERT_TRUE(played.exact) << played.why;
    const struct {
        const char* name;
        void (*forge)(Replay&);
    } cases[] = {
        {"score", [](Replay& r) { r.score += 1; }},
        {"level", [](Replay& r) { r.level += 1; }},
        {"end", [](Replay& r) { r.end = r.end == GameEnd::QUIT ? GameEnd::LEFT : GameEnd::QUIT; }},
        {"frames", [](Replay& r) { r.frames += 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Replay forged = replay;
        c.forge(forged);
        Proof proof = prove(forged);
        EXPECT_FALSE(proof.exact);
        EXPECT_NE(proof.why.find("(recorded: score " + std::to_string(forged.score) + ", level " +
                                 std::to_string(forged.level) + ", frames " + std::to_string(forged.frames) + ")"),
                  std::string::npos)
            << proof.why;
        EXPECT_EQ(proof.score, played.score);
        EXPECT_EQ(proof.three_minutes.score, played.three_minutes.score);
    }
}

TEST(Proof, WhatTheReaderRefusesIsNotExact)
{
    std::vector<std::uint8_t> bytes = encode_replay(kept("levels.wbreplay"));
    bytes[bytes.size() / 2] ^= 0x10;
    Proof proof = prove_replay(bytes.data(), bytes.size());
    EXPECT_FALSE(proof.exact);
    EXPECT_EQ(proof.why, "changed or cut short since it was saved");
    EXPECT_EQ(proof.frames, 0);
    EXPECT_FALSE(prove_replay(nullptr, 0).exact);
}

TEST(Proof, AGameShorterThanASpanCountsWithItsFinalScore)
{
    Replay replay = kept("levels.wbreplay");
    ASSERT_LT(replay.frames, THREE_MINUTES);
    Proof proof = prove(replay);
    ASSERT_TRUE(proof.exact) << proof.why;
    EXPECT_EQ(proof.three_minutes.score, replay.score);
    EXPECT_EQ(proof.ten_minutes.score, replay.score);
    EXPECT_EQ(proof.ten_minutes.frame, proof.three_minutes.frame);
    expect_span(replay, proof.three_minutes, THREE_MINUTES, replay.frames);
}

TEST(Proof, ALongerGameCountsTheScoreAtEachSpansEnd)
{
    Replay replay = record_random_game(28, TEN_MINUTES + 2000, false);
    Proof proof = prove(replay);
    ASSERT_TRUE(proof.exact) << proof.why;
    ASSERT_GT(proof.score, proof.ten_minutes.score) << "the game scores after ten minutes";
    ASSERT_GT(proof.ten_minutes.score, proof.three_minutes.score);
    expect_span(replay, proof.three_minutes, THREE_MINUTES, replay.frames);
    expect_span(replay, proof.ten_minutes, TEN_MINUTES, replay.frames);
}

// Counts the frames and hands them to a seek, if there is one.
class FrameCounter final : public FrameWatch {
public:
    explicit FrameCounter(FrameWatch* seek = nullptr) : seek_(seek) {}
    void frame_begun(int count) override
    {
        frames = count;
        if (seek_)
            seek_->frame_begun(count);
    }
    int frames = 0;

private:
    FrameWatch* seek_;
};

// Nothing shown, a clock that moves only when a frame sleeps, and a hash of the screen as each
// of the wanted frames sleeps out its time.
class PicturesAt final : public Platform {
public:
    PicturesAt(const FrameCounter& counter, std::vector<int> wanted) : counter_(counter), wanted_(std::move(wanted)) {}
    Uint32 ticks() override { return now_; }
    void delay(Uint32 ms) override
    {
        now_ += ms;
        if (screen && std::find(wanted_.begin(), wanted_.end(), counter_.frames) != wanted_.end())
            hashes[counter_.frames] = screen_hash();
    }
    int poll_event(SDL_Event*) override { return 0; }
    void update_rects(SDL_Surface*, int, SDL_Rect*) override {}
    void flip(SDL_Surface*) override {}

    std::map<int, std::uint32_t> hashes;

private:
    static std::uint32_t screen_hash()
    {
        std::uint32_t hash = 2166136261u;
        const auto* pixels = static_cast<const Uint8*>(screen->pixels);
        for (int y = 0; y < screen->h; ++y)
            for (int x = 0; x < screen->w * screen->format->BytesPerPixel; ++x)
                hash = (hash ^ pixels[y * screen->pitch + x]) * 16777619u;
        return hash;
    }

    const FrameCounter& counter_;
    std::vector<int> wanted_;
    Uint32 now_ = 0;
};

class Seek : public SdlFixture {};

// Every wanted frame from the one sought on shows the picture of a playback with pictures.
void expect_seeks_alike(const Replay& replay, int from, const std::vector<int>& wanted)
{
    FrameCounter straight_frames;
    PicturesAt straight(straight_frames, wanted);
    ASSERT_TRUE(play_back(replay, straight, &straight_frames).matched);
    ASSERT_EQ(straight.hashes.size(), wanted.size());

    SDL_Surface* shown = screen;
    PicturesFrom seek(from, shown);
    FrameCounter frames(&seek);
    PicturesAt sought(frames, wanted);
    screen = nullptr;
    PlaybackResult played = play_back(replay, sought, &frames);
    screen = shown;
    EXPECT_TRUE(played.matched);
    for (int frame : wanted) {
        auto got = sought.hashes.find(frame);
        if (frame < from)
            EXPECT_EQ(got, sought.hashes.end()) << "frame " << frame << " drawn before the seek";
        else if (got == sought.hashes.end())
            ADD_FAILURE() << "frame " << frame << " not drawn";
        else
            EXPECT_EQ(got->second, straight.hashes[frame]) << "frame " << frame;
    }
}

// Levels changed, weights shot and landed; the burst (frames 460 to 492 of `burst`) and the
// field's reset; the wreck (frames 367 to 494 of `wreck`).
TEST_F(Seek, FromTheFrameSoughtThePicturesAreThoseOfAPlaybackWithPictures)
{
    const struct {
        const char* name;
        int from;
        std::vector<int> wanted;
    } cases[] = {
        {"levels.wbreplay", 100, {99, 100, 101, 9871}},
        {"levels.wbreplay", 6000, {100, 6000, 6001, 9000, 9871}},
        {"burst.wbreplay", 300, {300, 301, 459, 493, 514}},
        {"burst.wbreplay", 493, {493, 494, 514}},
        {"burst.wbreplay", 470, {493, 494, 514}},  // inside the burst: pictures from its end
        {"wreck.wbreplay", 400, {400, 401, 494, 495, 588}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from frame " + std::to_string(c.from));
        expect_seeks_alike(kept(c.name), c.from, c.wanted);
    }
}

// The tracker's reading of the frames, where a score changes in a span's last frame or just after.
TEST(SpanTracker, TakesTheScoreAfterTheSpansLastFrame)
{
    const struct {
        const char* name;
        int change_after;  // the frame whose play reached score 7
        int game_frames;
        SpanScore want;
    } cases[] = {
        {"changed in the span's last frame", 10, 20, {7, 10}},
        {"changed in the frame after it", 11, 20, {0, 0}},
        {"changed in the first frame", 1, 20, {7, 1}},
        {"the game ends at the span, changed in its last frame", 10, 10, {7, 10}},
        {"a shorter game, changed in its last frame", 6, 6, {7, 6}},
        {"a shorter game, changed before", 3, 6, {7, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpanTracker tracker(10);
        auto score_after = [&c](int frames) { return frames >= c.change_after ? 7 : 0; };
        for (int frame = 1; frame <= c.game_frames; ++frame)
            tracker.frame_begun(frame, score_after(frame - 1));
        SpanScore got = tracker.at_end(c.game_frames, score_after(c.game_frames));
        EXPECT_EQ(got.score, c.want.score);
        EXPECT_EQ(got.frame, c.want.frame);
    }
}

}  // namespace
