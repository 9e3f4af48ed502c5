// Seeks in the viewer, in virtual time: what is shown from the frame sought on is what a straight
// playback shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/screen.h"
#include "harness/sdl_fixture.h"
#include "play/progress.h"
#include "replay/picture_snapshot.h"
#include "replay/play_time.h"
#include "replay/replay_file.h"
#include "replay/replay_games.h"
#include "replay/seek.h"
#include "replay/unwatched.h"
#include "replay/viewer.h"
#include "screen/text.h"

namespace {

Replay kept(const std::string& name)
{
    std::ifstream in(std::string(WOBBLEBOOM_SOURCE_DIR) + "/tests/replays/" + name, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Replay replay;
    std::string why;
    EXPECT_TRUE(decode_replay(bytes.data(), bytes.size(), replay, why)) << why;
    return replay;
}

struct Press {
    int at_frame;
    SDLKey key;
    SDLMod mod;
    int polls = 3;  // the viewer's looks since the last press
};

// Under the viewer: a clock that moves only when something sleeps, the given key presses as the
// viewer reaches their frames, and a copy of what has been shown, hashed after each showing of
// the wanted frames. With `floor_hidden` the floor's rows, where the viewer's label stands, are
// left out of the hash.
class Shown final : public Platform {
public:
    Shown(std::vector<int> wanted, std::vector<Press> presses, bool floor_hidden = false)
        : wanted_(std::move(wanted)), presses_(std::move(presses)), floor_hidden_(floor_hidden)
    {
        display_ = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
    }
    ~Shown() override { SDL_FreeSurface(display_); }
    Uint32 ticks() override { return now_; }
    void delay(Uint32 ms) override { now_ += ms; }
    // A press waits for its frame and for the viewer to have looked its polls' times since the last.
    // A press still waiting after a virtual half hour (the viewer held where no frame comes) gives
    // way to ESC, which leaves.
    int poll_event(SDL_Event* event) override
    {
        if (next_ >= presses_.size())
            return 0;
        bool stuck = ++waits_ > STUCK_POLLS;
        if (!stuck && (viewer->frame() < presses_[next_].at_frame || ++idle_ <= presses_[next_].polls))
            return 0;
        *event = SDL_Event{};
        event->type = SDL_KEYDOWN;
        event->key.keysym.sym = stuck ? SDLK_ESCAPE : presses_[next_].key;
        event->key.keysym.mod = stuck ? KMOD_NONE : presses_[next_].mod;
        next_ = stuck ? presses_.size() : next_ + 1;
        idle_ = 0;
        waits_ = 0;
        return 1;
    }
    void update_rects(SDL_Surface* surface, int count, SDL_Rect* rects) override
    {
        for (int i = 0; i < count; ++i) {
            SDL_Rect from = rects[i], to = rects[i];
            SDL_BlitSurface(surface, &from, display_, &to);
        }
        take();
    }
    void flip(SDL_Surface* surface) override
    {
        SDL_BlitSurface(surface, nullptr, display_, nullptr);
        take();
    }

    Viewer* viewer = nullptr;
    // Each showing of a wanted frame in order: the frame and the hash of the whole display.
    std::vector<std::pair<int, std::uint32_t>> shows;
    std::vector<int> paused_frames;

private:
    void take()
    {
        int frame = viewer->frame();
        if (std::find(wanted_.begin(), wanted_.end(), frame) == wanted_.end())
            return;
        int rows = floor_hidden_ ? SCREEN_H - font_h() - 4 : SCREEN_H;
        std::uint32_t hash = 2166136261u;
        const auto* pixels = static_cast<const Uint8*>(display_->pixels);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < display_->w * display_->format->BytesPerPixel; ++x)
                hash = (hash ^ pixels[y * display_->pitch + x]) * 16777619u;
        shows.emplace_back(frame, hash);
        if (viewer->paused())
            paused_frames.push_back(frame);
    }

    std::vector<int> wanted_;
    std::vector<Press> presses_;
    bool floor_hidden_;
    static constexpr int STUCK_POLLS = 1800 * 1000 / 16;
    std::size_t next_ = 0;
    int idle_ = 3;
    int waits_ = 0;
    SDL_Surface* display_;
    Uint32 now_ = 0;
};

// The display as each frame's last showing leaves it.
std::map<int, std::uint32_t> last_shows(const Shown& shown)
{
    std::map<int, std::uint32_t> last;
    for (const auto& show : shown.shows)
        last[show.first] = show.second;
    return last;
}

struct Watched {
    std::map<int, std::uint32_t> pictures;
    std::vector<std::pair<int, std::uint32_t>> shows;
    std::vector<int> paused_frames;
    PlaybackResult result;
};

Watched watch(const Replay& replay, const std::vector<int>& wanted, std::vector<Press> presses = {},
              bool floor_hidden = false, bool timeline = false)
{
    Shown shown(wanted, std::move(presses), floor_hidden);
    Viewer viewer(shown);
    shown.viewer = &viewer;
    viewer.show_times(replay.frames, nullptr);
    if (timeline)
        viewer.show_timeline();
    Watched watched;
    watched.result = watch_replay(replay, viewer);
    watched.pictures = last_shows(shown);
    watched.shows = shown.shows;
    watched.paused_frames = shown.paused_frames;
    return watched;
}

// A seek to `from` with the pictures `map` keeps, adding to them; the presses from there on.
Watched watch_from(const Replay& replay, int from, const std::vector<int>& wanted, SeekMap& map,
                   std::vector<Press> presses = {})
{
    Shown shown(wanted, std::move(presses));
    Viewer viewer(shown);
    shown.viewer = &viewer;
    viewer.show_times(replay.frames, nullptr);
    Watched watched;
    watched.result = play_from(replay, viewer, from, map);
    watched.pictures = last_shows(shown);
    watched.shows = shown.shows;
    return watched;
}

// A seek as the viewer's first, before any picture is kept.
Watched watch_from(const Replay& replay, int from, const std::vector<int>& wanted)
{
    SeekMap map = seek_map(replay);
    return watch_from(replay, from, wanted, map);
}

// The game's own playback in the viewer, nothing kept beside it.
Watched watch_plainly(const Replay& replay, const std::vector<int>& wanted)
{
    Shown shown(wanted, {});
    Viewer viewer(shown);
    shown.viewer = &viewer;
    viewer.show_times(replay.frames, nullptr);
    Watched watched;
    watched.result = play_back(replay, viewer);
    watched.pictures = last_shows(shown);
    return watched;
}

// The frames the viewer stood paused at, each once, in order.
std::vector<int> paused_in_order(const Watched& watched)
{
    std::vector<int> paused;
    for (int frame : watched.paused_frames)
        if (paused.empty() || paused.back() != frame)
            paused.push_back(frame);
    return paused;
}

// The frame sought, the next ones, and some far later.
std::vector<int> around(int from, int last)
{
    std::vector<int> wanted;
    for (int frame = from - 2; frame <= from + 40 && frame < last; ++frame)
        wanted.push_back(frame);
    for (int frame = from + 500; frame < last; frame += 1500)
        wanted.push_back(frame);
    wanted.push_back(last);
    return wanted;
}

class Seeking : public SdlFixture {};

// In play, after level changes, into and just after the burst (set off in frame 460 of `burst`,
// its frames 461 to 492) and the wreck (frames 367 to 494 of `wreck`).
TEST_F(Seeking, FromTheFrameSoughtTheDisplayIsThatOfAStraightPlayback)
{
    const struct {
        const char* name;
        int from;
    } cases[] = {
        {"levels.wbreplay", 100},  {"levels.wbreplay", 6000}, {"levels.wbreplay", 8883}, {"levels.wbreplay", 8883}, {"burst.wbreplay", 459},
        {"burst.wbreplay", 460},   {"burst.wbreplay", 461},   {"burst.wbreplay", 470},   {"burst.wbreplay", 492},
        {"burst.wbreplay", 493},   {"wreck.wbreplay", 367},   {"wreck.wbreplay", 430},
        {"wreck.wbreplay", 495},   {"scripted-game.wbreplay", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from frame " + std::to_string(c.from));
        Replay replay = kept(c.name);
        std::vector<int> wanted = around(c.from, replay.frames);
        Watched straight = watch(replay, wanted);
        ASSERT_TRUE(straight.result.matched);
        Watched sought = watch_from(replay, c.from, wanted);
        EXPECT_TRUE(sought.result.matched);
        ASSERT_FALSE(sought.shows.empty());
        EXPECT_EQ(sought.shows.front().first, c.from) << "the first picture shown";
        for (int frame : wanted) {
            if (frame < c.from)
                continue;
            ASSERT_TRUE(straight.pictures.count(frame)) << "frame " << frame;
            EXPECT_EQ(sought.pictures[frame], straight.pictures[frame]) << "frame " << frame;
        }
    }
}

// The pictures kept, one of each kind where the replay has one: the one that holds most of what
// the span's history changed, and one kept as a burst inside the span begins.
std::vector<int> kept_picture_frames(const SeekMap& map, unsigned& kinds)
{
    const PictureSnapshot* most = nullptr;
    const PictureSnapshot* burst = nullptr;
    for (const PictureSnapshot& snapshot : map.snapshots) {
        bool at_burst = std::any_of(map.spans.begin(), map.spans.end(),
                                    [&](const DrawnSpan& span) { return span.burst && span.start == snapshot.frame; });
        if (at_burst && !burst)
            burst = &snapshot;
        else if (!at_burst && (!most || most->pixels.size() < snapshot.pixels.size()))
            most = &snapshot;
    }
    std::vector<int> frames;
    unsigned kind = 1;
    for (const PictureSnapshot* snapshot : {most, burst}) {
        if (snapshot) {
            frames.push_back(snapshot->frame);
            kinds |= kind;
        }
        kind <<= 1;
    }
    return frames;
}

bool kept_at(const SeekMap& map, int frame)
{
    return std::any_of(map.snapshots.begin(), map.snapshots.end(),
                       [&](const PictureSnapshot& snapshot) { return snapshot.frame == frame; });
}

// Seeks around a kept picture of each kind, and inside the burst kept from its start, with the
// pictures kept by a playback as it was watched, by an earlier seek's unseen frames, or none yet:
// each starts from the picture kept, an earlier one or its span's start, and lands exact. The
// survey as the viewer opens draws nothing, and the playback that kept them showed the game's
// own pictures.
void expect_exact_around_kept_pictures()
{
    unsigned kinds = 0;
    for (const char* name : {"levels.wbreplay", "scripted-game.wbreplay"}) {
        SCOPED_TRACE(name);
        Replay replay = kept(name);
        SeekMap played = seek_map(replay);
        EXPECT_TRUE(played.snapshots.empty() && played.settled.empty()) << "the survey drew pictures";
        std::vector<int> watched_at;
        for (int frame = 0; frame < replay.frames; frame += 500)
            watched_at.push_back(frame);
        Watched kept_by_watching = watch_from(replay, 0, watched_at, played);
        ASSERT_TRUE(kept_by_watching.result.matched);
        std::vector<int> kept_frames = kept_picture_frames(played, kinds);
        ASSERT_FALSE(kept_frames.empty()) << "the playback kept no picture";
        std::vector<int> froms = {0, replay.frames};
        for (int frame : kept_frames) {
            for (int from : {frame - 1, frame, frame + 1, frame + 20})
                froms.push_back(from);
        }
        std::vector<int> wanted = watched_at;
        for (int from : froms) {
            std::vector<int> near = around(from, replay.frames);
            wanted.insert(wanted.end(), near.begin(), near.end());
        }
        Watched straight = watch_plainly(replay, wanted);
        ASSERT_TRUE(straight.result.matched);
        for (const auto& picture : kept_by_watching.pictures)
            EXPECT_EQ(picture.second, straight.pictures[picture.first]) << "watched, frame " << picture.first;

        auto expect_exact = [&](const char* kept_by, int from, SeekMap& map) {
            SCOPED_TRACE(std::string(kept_by) + ", from frame " + std::to_string(from));
            Watched sought = watch_from(replay, from, around(from, replay.frames), map);
            EXPECT_TRUE(sought.result.matched);
            ASSERT_FALSE(sought.shows.empty());
            EXPECT_EQ(sought.shows.front().first, from) << "the first picture shown";
            for (const auto& picture : sought.pictures)
                EXPECT_EQ(picture.second, straight.pictures[picture.first]) << "frame " << picture.first;
        };
        for (int from : froms)
            expect_exact("kept by watching", from, played);
        for (int frame : kept_frames) {
            SeekMap none = seek_map(replay);
            expect_exact("none kept", frame + 1, none);
            SeekMap sought_before = seek_map(replay);
            watch_from(replay, frame + 20, {}, sought_before, {{frame + 20, SDLK_ESCAPE, KMOD_NONE}});
            EXPECT_TRUE(kept_at(sought_before, frame)) << "the earlier seek kept no picture at frame " << frame;
            for (int from : {frame, frame + 1})
                expect_exact("kept by an earlier seek", from, sought_before);
        }
    }
    // Between them the replays hold pictures of each kind.
    EXPECT_EQ(kinds, 3u);
}

// In a straight playback, as each picture kept begins its frame: the surface, against the
// level's backdrop with the span's settled picture and the one kept laid on it, as a seek lays
// them; and each settled picture likewise.
class LaidBack final : public FrameWatch {
public:
    explicit LaidBack(const SeekMap& map) : map_(map)
    {
        laid_ = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
    }
    ~LaidBack() { SDL_FreeSurface(laid_); }
    LaidBack(const LaidBack&) = delete;
    LaidBack& operator=(const LaidBack&) = delete;
    void frame_begun(int frames) override
    {
        for (const PictureSnapshot& settled : map_.settled) {
            if (settled.frame == frames)
                compare(frames, {&settled});
        }
        for (const PictureSnapshot& snapshot : map_.snapshots) {
            if (snapshot.frame == frames)
                compare(frames, {&map_.settled[static_cast<std::size_t>(snapshot.settled)], &snapshot});
        }
    }
    int compared = 0;
    std::vector<int> wrong;  // the frames whose picture laid back differs

private:
    void compare(int frames, std::initializer_list<const PictureSnapshot*> pictures)
    {
        paint_level_backdrop(laid_);
        for (const PictureSnapshot* picture : pictures)
            put_back(*picture, laid_);
        ++compared;
        const int row_bytes = screen->w * screen->format->BytesPerPixel;
        const auto* shown = static_cast<const Uint8*>(screen->pixels);
        const auto* laid = static_cast<const Uint8*>(laid_->pixels);
        for (int y = 0; y < screen->h; ++y) {
            if (std::memcmp(shown + y * screen->pitch, laid + y * laid_->pitch, static_cast<std::size_t>(row_bytes)) != 0) {
                wrong.push_back(frames);
                return;
            }
        }
    }

    const SeekMap& map_;
    SDL_Surface* laid_;
};

// The pictures kept by a playback as it was watched and by seeks' unseen frames are, laid back,
// the straight playback's own surface at their frames, to the pixel.
void expect_kept_pictures_laid_back_exact()
{
    for (const char* name : {"levels.wbreplay", "scripted-game.wbreplay"}) {
        Replay replay = kept(name);
        SeekMap played = seek_map(replay);
        watch_from(replay, 0, {}, played);
        unsigned kinds = 0;
        SeekMap sought = seek_map(replay);
        for (int frame : kept_picture_frames(played, kinds))
            watch_from(replay, frame + 20, {}, sought, {{frame + 20, SDLK_ESCAPE, KMOD_NONE}});
        for (const SeekMap* map : {&played, &sought}) {
            SCOPED_TRACE(std::string(name) + (map == &played ? ", kept by watching" : ", kept by seeks"));
            LaidBack laid(*map);
            Unwatched nothing;
            Viewer viewer(nothing);
            ASSERT_TRUE(play_back(replay, viewer, &laid).matched);
            EXPECT_EQ(laid.compared, static_cast<int>(map->settled.size() + map->snapshots.size()));
            EXPECT_GT(laid.compared, 1);
            EXPECT_EQ(laid.wrong, std::vector<int>()) << "the frames whose picture laid back is not the playback's";
        }
    }
}

TEST_F(Seeking, EachKeptPictureLaidBackIsTheStraightPlaybacksSurface) { expect_kept_pictures_laid_back_exact(); }

TEST_F(Seeking, AroundEachKeptPictureTheDisplayIsThatOfAStraightPlayback) { expect_exact_around_kept_pictures(); }

class Seeking32 : public SdlFixture32 {};

// The pictures kept hold the screen's own pixels, four bytes each here.
TEST_F(Seeking32, AroundEachKeptPictureTheDisplayIsThatOfAStraightPlayback) { expect_exact_around_kept_pictures(); }

TEST_F(Seeking32, EachKeptPictureLaidBackIsTheStraightPlaybacksSurface) { expect_kept_pictures_laid_back_exact(); }

int frames_of(int seconds) { return seconds * 1000 / FRAME_MS; }

// The keys' seeks, each pressed at frame 2500 of `levels`: where the next picture shown stands.
TEST_F(Seeking, EachKeyLandsOnItsFrameWithItsPicture)
{
    Replay replay = kept("levels.wbreplay");
    const int at = 2500;
    const struct {
        SDLKey key;
        SDLMod mod;
        int lands;
    } cases[] = {
        {SDLK_DOWN, KMOD_NONE, at - frames_of(5)},     {SDLK_UP, KMOD_NONE, at + frames_of(5)},
        {SDLK_DOWN, KMOD_LSHIFT, at - frames_of(30)},  {SDLK_UP, KMOD_LSHIFT, at + frames_of(30)},
        {SDLK_HOME, KMOD_NONE, 1},                     {SDLK_3, KMOD_NONE, replay.frames * 3 / 10},
        {SDLK_0, KMOD_NONE, 1},                        {SDLK_9, KMOD_NONE, replay.frames * 9 / 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + " mod " + std::to_string(c.mod));
        std::vector<int> wanted = {at, c.lands, c.lands + 1, replay.frames};
        Watched straight = watch(replay, wanted);
        Watched sought = watch(replay, wanted, {{at, c.key, c.mod}});
        EXPECT_TRUE(sought.result.matched);
        auto pressed = std::find_if(sought.shows.begin(), sought.shows.end(),
                                    [&](const auto& show) { return show.first == at; });
        ASSERT_NE(pressed, sought.shows.end());
        auto next = std::find_if(pressed, sought.shows.end(), [&](const auto& show) { return show.first != at; });
        ASSERT_NE(next, sought.shows.end());
        EXPECT_EQ(next->first, c.lands);
        EXPECT_EQ(next->second, straight.pictures[c.lands]);
        EXPECT_EQ(sought.pictures[replay.frames], straight.pictures[replay.frames]);
    }
}

// Paused at a frame, each RETURN shows the next one and stops there; SPACE goes on.
TEST_F(Seeking, OneFrameForwardWhilePausedStepsOneFrame)
{
    Replay replay = kept("burst.wbreplay");
    const int at = 455;  // steps up to the frame that sets the burst off and into it
    std::vector<int> wanted;
    for (int frame = at; frame <= at + 8; ++frame)
        wanted.push_back(frame);
    Watched straight = watch(replay, wanted, {}, true);
    std::vector<Press> presses = {{at, SDLK_SPACE, KMOD_NONE}};
    for (int step = 0; step < 5; ++step)
        presses.push_back({at, SDLK_RETURN, KMOD_NONE});
    presses.push_back({at, SDLK_SPACE, KMOD_NONE});
    Watched stepped = watch(replay, wanted, presses, true);
    EXPECT_TRUE(stepped.result.matched);
    std::vector<int> paused = paused_in_order(stepped);
    EXPECT_EQ(paused, std::vector<int>(wanted.begin(), wanted.begin() + 6));
    for (int frame : wanted)
        EXPECT_EQ(stepped.pictures[frame], straight.pictures[frame]) << "frame " << frame;
}

// Two RETURNs taken in one look are two frames.
TEST_F(Seeking, TwoReturnsTakenTogetherStepTwoFrames)
{
    Replay replay = kept("burst.wbreplay");
    const int at = 300;
    std::vector<int> wanted = {at, at + 1, at + 2, at + 3};
    Watched stepped = watch(replay, wanted,
                            {{at, SDLK_SPACE, KMOD_NONE}, {at, SDLK_RETURN, KMOD_NONE}, {at, SDLK_RETURN, KMOD_NONE, 0},
                             {at + 2, SDLK_ESCAPE, KMOD_NONE, 40}});
    std::vector<int> paused = paused_in_order(stepped);
    EXPECT_EQ(paused, std::vector<int>({at, at + 1, at + 2}));
}

// A seek while paused, ahead or back, lands there and stays paused, with the picture of a
// straight playback; SPACE goes on from it.
TEST_F(Seeking, ASeekWhilePausedLandsAndStaysPaused)
{
    Replay replay = kept("levels.wbreplay");
    const int at = 2500;
    for (auto [key, lands] : {std::pair{SDLK_UP, at + frames_of(5)}, std::pair{SDLK_DOWN, at - frames_of(5)}}) {
        SCOPED_TRACE(key == SDLK_UP ? "ahead" : "back");
        std::vector<int> wanted = {at, lands, lands + 1, lands + 300};
        Watched straight = watch(replay, wanted, {}, true);
        Watched sought =
            watch(replay, wanted, {{at, SDLK_SPACE, KMOD_NONE}, {at, key, KMOD_NONE}, {lands, SDLK_SPACE, KMOD_NONE, 40}},
                  true);
        EXPECT_TRUE(sought.result.matched);
        EXPECT_NE(std::find(sought.paused_frames.begin(), sought.paused_frames.end(), lands), sought.paused_frames.end())
            << "not paused where the seek landed";
        for (int frame : {lands, lands + 1, lands + 300})
            EXPECT_EQ(sought.pictures[frame], straight.pictures[frame]) << "frame " << frame;
    }
}

// Well past the moment after a key, the timeline has gone: the display is the straight
// playback's, whether it went in play or between frames while paused (the replay is then left
// with ESC, which shows nothing). Frame 2500 of `levels` has weights behind it.
TEST_F(Seeking, TheTimelineGoesLeavingTheStraightPicture)
{
    Replay replay = kept("levels.wbreplay");
    const int at = 2500, lands = at + frames_of(5);
    const int gone = lands + frames_of(3);
    const int polls_gone = frames_of(3);
    struct Case {
        const char* what;
        std::vector<Press> presses;
        int shown, left;  // a frame with the timeline up, and the frame whose last picture is without it
    };
    const Case cases[] = {
        {"a seek in play", {{at, SDLK_UP, KMOD_NONE}}, lands, gone},
        {"a pause", {{at, SDLK_SPACE, KMOD_NONE}, {at, SDLK_ESCAPE, KMOD_NONE, polls_gone}}, at, at},
        {"a seek while paused",
         {{at, SDLK_SPACE, KMOD_NONE}, {at, SDLK_UP, KMOD_NONE}, {lands, SDLK_ESCAPE, KMOD_NONE, polls_gone}},
         lands,
         lands},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> wanted = {at, lands, gone};
        Watched straight = watch(replay, wanted, {}, true, true);
        Watched pressed = watch(replay, wanted, c.presses, true, true);
        EXPECT_TRUE(std::any_of(pressed.shows.begin(), pressed.shows.end(), [&](const auto& show) {
            return show.first == c.shown && show.second != straight.pictures[c.shown];
        })) << "no timeline at frame " << c.shown;
        EXPECT_EQ(pressed.pictures[c.left], straight.pictures[c.left]) << "frame " << c.left;
    }
}

}  // namespace
