// wobbleboom-replay --check of a three-minute game, as a process from start to exit, over the
// three minutes the game took to play: how much faster than the game a replay is checked. The
// time is the processor time the process took (user and system, from wait4), which a machine
// busy with other work changes far less than the time on the wall. Beside it, the proof alone
// (prove_replay, the rules without pictures) of the same game in this process, on one core.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/platform.h"
#include "bench/steady_game.h"
#include "replay/proof.h"
#include "replay/replay_games.h"
#include "replay/seek.h"
#include "replay/unwatched.h"
#include "replay/viewer.h"

namespace {

// A scratch file, gone with the benchmark.
struct ScratchFile {
    std::string path;
    ~ScratchFile()
    {
        if (!path.empty())
            unlink(path.c_str());
    }
};

// The three-minute game, recorded once and written to a scratch file.
const std::string& three_minute_replay()
{
    static ScratchFile file;
    std::string& path = file.path;
    if (!path.empty())
        return path;
    Replay replay = steady_game(THREE_MINUTES);
    char name[] = "/tmp/wobbleboom-bench-replay-XXXXXX";
    int fd = replay.frames > 0 ? mkstemp(name) : -1;
    if (fd < 0)
        return path;
    std::vector<std::uint8_t> bytes = encode_replay(replay);
    bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    if (written)
        path = name;
    return path;
}

// The seconds of processor time the check took, or a negative number when it failed.
double check(const std::string& file)
{
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!std::freopen("/dev/null", "w", stdout))
            _exit(127);
        execl(WOBBLEBOOM_REPLAY_BINARY, WOBBLEBOOM_REPLAY_BINARY, "--check", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage used;
    if (pid <= 0 || wait4(pid, &status, 0, &used) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(used.ru_utime) + seconds(used.ru_stime);
}

void BM_CheckThreeMinuteReplay(benchmark::State& st)
{
    const std::string& file = three_minute_replay();
    if (file.empty()) {
        st.SkipWithError("the three-minute game could not be recorded (run from the project root)");
        return;
    }
    for (auto _ : st) {
        double seconds = check(file);
        st.SetIterationTime(seconds);
        if (seconds < 0) {
            st.SkipWithError("wobbleboom-replay --check did not end as recorded");
            return;
        }
    }
    // The game's own time: its frames, each 16 ms.
    st.counters["game_time_fraction"] = benchmark::Counter(
        THREE_MINUTES * 0.016, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ProveThreeMinuteReplay(benchmark::State& st)
{
    const std::string& file = three_minute_replay();
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (file.empty() || bytes.empty()) {
        st.SkipWithError("the three-minute game could not be recorded (run from the project root)");
        return;
    }
    for (auto _ : st) {
        Proof proof = prove_replay(bytes.data(), bytes.size());
        if (!proof.exact) {
            st.SkipWithError(("the proof failed: " + proof.why).c_str());
            return;
        }
        benchmark::DoNotOptimize(proof.three_minutes.score);
    }
    // The game's own time over the proof's processor time.
    st.counters["times_real_time"] =
        benchmark::Counter(THREE_MINUTES * 0.016, benchmark::Counter::kIsIterationInvariantRate);
}

// Under the viewer: a clock that moves only when something sleeps, and a quit as soon as a picture
// has been shown.
class FirstPicture final : public Platform {
public:
    Uint32 ticks() override { return now_; }
    void delay(Uint32 ms) override { now_ += ms; }
    int poll_event(SDL_Event* event) override
    {
        if (!shown || quit_sent_)
            return 0;
        quit_sent_ = true;
        *event = SDL_Event{};
        event->type = SDL_QUIT;
        return 1;
    }
    void update_rects(SDL_Surface*, int, SDL_Rect*) override { shown = true; }
    void flip(SDL_Surface*) override { shown = true; }
    bool shown = false;

private:
    Uint32 now_ = 0;
    bool quit_sent_ = false;
};

// The ten-minute game, recorded once, with SDL started for it; nullptr, the benchmark skipped,
// when either fails.
const Replay* ten_minute_game(benchmark::State& st)
{
    static const Replay replay = steady_game(TEN_MINUTES);
    if (replay.frames == 0 || !start_sdl()) {
        stop_sdl();
        st.SkipWithError("the ten-minute game could not be recorded (run from the project root)");
        return nullptr;
    }
    return &replay;
}

// What a survey of the game keeps, in KiB, and what its playbacks have kept since.
double kept_kib(const SeekMap& map)
{
    std::size_t bytes = map.spans.size() * sizeof(DrawnSpan) + map.leaps.bytes();
    for (const std::vector<PictureSnapshot>* kept : {&map.snapshots, &map.settled})
        for (const PictureSnapshot& snapshot : *kept)
            bytes += snapshot.size();
    return static_cast<double>(bytes) / 1024;
}

// A seek to the given tenth of a ten-minute game, on one core: the frames before it by the rules
// alone, then its picture shown, with what the viewer keeps for its seeks (each seek from a copy,
// as the seek adds to it).
void seek_in(benchmark::State& st, const Replay& replay, const SeekMap& kept)
{
    int to = static_cast<int>(replay.frames * st.range(0) / 1000);
    for (auto _ : st) {
        st.PauseTiming();
        SeekMap map = kept;
        st.ResumeTiming();
        FirstPicture below;
        Viewer viewer(below);
        viewer.show_times(replay.frames, nullptr);
        play_from(replay, viewer, to, map);
        if (!below.shown) {
            st.SkipWithError("the seek showed no picture");
            break;
        }
    }
    // The share of the 100 ms a seek may take.
    st.counters["of_100_ms"] = benchmark::Counter(0.1, benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
    st.counters["kept_KiB"] = kept_kib(kept);
    st.counters["snapshots"] = static_cast<double>(kept.snapshots.size());
    st.counters["settled"] = static_cast<double>(kept.settled.size());
}

// A seek back, as a player meets it: the game has been watched through once, keeping its
// pictures as it played.
void BM_SeekInTenMinuteReplay(benchmark::State& st)
{
    const Replay* game = ten_minute_game(st);
    if (!game)
        return;
    const Replay& replay = *game;
    static const SeekMap watched = [&replay] {
        SeekMap map = seek_map(replay);
        Unwatched nothing;
        Viewer viewer(nothing);
        viewer.show_times(replay.frames, nullptr);
        play_from(replay, viewer, 0, map);
        return map;
    }();
    seek_in(st, replay, watched);
    stop_sdl();
}

// A jump ahead into frames not yet played: the viewer's first seek, no picture kept.
void BM_FirstSeekInTenMinuteReplay(benchmark::State& st)
{
    const Replay* game = ten_minute_game(st);
    if (!game)
        return;
    const Replay& replay = *game;
    seek_in(st, replay, seek_map(replay));
    stop_sdl();
}

// The ten-minute game watched through at once, its pictures drawn: plainly (0), or keeping the
// pictures for its seeks as the viewer does (1). The difference is what keeping them costs.
void BM_WatchTenMinuteReplay(benchmark::State& st)
{
    const Replay* game = ten_minute_game(st);
    if (!game)
        return;
    const Replay& replay = *game;
    // One iteration a run: the map is the viewer's as it opens.
    SeekMap map = seek_map(replay);
    for (auto _ : st) {
        Unwatched nothing;
        Viewer viewer(nothing);
        viewer.show_times(replay.frames, nullptr);
        if (st.range(0))
            play_from(replay, viewer, 0, map);
        else
            play_back(replay, viewer);
    }
    st.counters["frames"] = static_cast<double>(replay.frames);
    stop_sdl();
}

// The survey the viewer makes of a ten-minute game as it opens, before its first picture: the
// spans and the burst frames' draws, by the rules alone.
void BM_SurveyTenMinuteReplay(benchmark::State& st)
{
    const Replay* game = ten_minute_game(st);
    if (!game)
        return;
    const Replay& replay = *game;
    double kib = 0;
    std::size_t leaps = 0;
    for (auto _ : st) {
        SeekMap map = seek_map(replay);
        kib = kept_kib(map);
        leaps = map.leaps.size();
    }
    st.counters["kept_KiB"] = kib;
    st.counters["burst_frames"] = static_cast<double>(leaps);
    stop_sdl();
}

// Just after the start, at tenths of the game, and just before its end (per mille).
void seek_points(benchmark::internal::Benchmark* bench)
{
    for (int per_mille : {1, 100, 500, 900, 999})
        bench->Arg(per_mille);
}

}  // namespace

BENCHMARK(BM_SeekInTenMinuteReplay)->Apply(seek_points)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSeekInTenMinuteReplay)->Apply(seek_points)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurveyTenMinuteReplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchTenMinuteReplay)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckThreeMinuteReplay)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProveThreeMinuteReplay)->Unit(benchmark::kMillisecond);
