// The real game playing in a real X server (Xvfb), once on classic SDL 1.2 and once on
// sdl12-compat (the folder in WOBBLEBOOM_SDL12_COMPAT) in the same iteration: how long a play
// frame lasts, seen by the game (the time between the ends of successive SDL_UpdateRects) and
// seen by the X server (the time between the window's damage reports), and the CPU that the
// game and the X server spend a second.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/probed_game.h"
#include "xvfb.h"

namespace {

long long monotonic_ns()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void sleep_ns(long long ns)
{
    timespec pause = {static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
    nanosleep(&pause, nullptr);
}

// utime + stime of a process, in seconds.
double cpu_seconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long ticks = 0;
    // After the name: state is field 3, utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            ticks += std::atoll(field.c_str());
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The periods between successive stamps inside [from, to], in milliseconds.
std::vector<double> periods_ms(const std::vector<long long>& stamps, long long from, long long to)
{
    std::vector<double> periods;
    for (size_t i = 1; i < stamps.size(); ++i)
        if (stamps[i - 1] >= from && stamps[i] <= to)
            periods.push_back(static_cast<double>(stamps[i] - stamps[i - 1]) * 1e-6);
    return periods;
}

// The game with the probe preloaded in its pace mode; its stamps are read at the end.
class Game {
public:
    Game(const std::string& display, const std::string& library_path)
    {
        char home[] = "/tmp/wobbleboom-pace-XXXXXX";
        int fds[2];
        if (!mkdtemp(home) || pipe(fds) != 0)
            return;
        home_ = home;
        pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(1);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            unsetenv("SDL_VIDEODRIVER");
            if (library_path.empty())
                unsetenv("LD_LIBRARY_PATH");
            else
                setenv("LD_LIBRARY_PATH", library_path.c_str(), 1);
            exec_probed_game(fds, home, "pace");
        }
        close(fds[1]);
        stamps_fd_ = fds[0];
    }
    ~Game()
    {
        end();
        std::remove((home_ + "/.wobbleboomrc").c_str());
        rmdir(home_.c_str());
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    pid_t pid() const { return pid_; }

    // Ends the game with SIGTERM (a quit request to SDL) and returns the probe's stamps; empty
    // when the game did not end cleanly.
    std::vector<long long> end()
    {
        std::vector<long long> stamps;
        if (pid_ <= 0)
            return stamps;
        kill(pid_, SIGTERM);
        std::string said;
        char buf[4096];
        ssize_t n;
        while ((n = read(stamps_fd_, buf, sizeof buf)) > 0)
            said.append(buf, static_cast<size_t>(n));
        close(stamps_fd_);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0) {
        }
        pid_ = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return stamps;
        std::istringstream lines(said);
        long long stamp;
        while (lines >> stamp)
            stamps.push_back(stamp);
        return stamps;
    }

private:
    pid_t pid_ = -1;
    int stamps_fd_ = -1;
    std::string home_;
};

Window find_titled(Display* dpy, Window window, const char* title)
{
    char* name = nullptr;
    if (XFetchName(dpy, window, &name) && name) {
        bool match = std::string(name) == title;
        XFree(name);
        if (match)
            return window;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = find_titled(dpy, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

// Classic SDL 1.2 draws into a child of its titled window the size of the screen; the damage
// is taken where the pixels are put.
Window drawn_window(Display* dpy, Window window)
{
    for (;;) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        Window inner = 0;
        if (XQueryTree(dpy, window, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !inner; ++i) {
                XWindowAttributes a;
                if (XGetWindowAttributes(dpy, children[i], &a) && a.width == 640 && a.height == 480 &&
                    a.map_state == IsViewable)
                    inner = children[i];
            }
            if (children)
                XFree(children);
        }
        if (!inner)
            return window;
        window = inner;
    }
}

struct Play {
    bool ok = false;
    std::string why;
    double period_ms = 0, shown_period_ms = 0, game_cpu = 0, x_cpu = 0;
    long frames = 0;
};

// Damage reports closer together than this belong to one frame (classic SDL puts each
// rectangle on its own).
constexpr long long SAME_FRAME_NS = 4000000;

Play play_in_x(const std::string& library_path, double seconds)
{
    Play play;
    Xvfb xvfb;
    Display* dpy = XOpenDisplay(xvfb.display().c_str());
    int damage_event = 0, damage_error = 0;
    if (!dpy || !XDamageQueryExtension(dpy, &damage_event, &damage_error)) {
        play.why = "no X display with the DAMAGE extension";
        if (dpy)
            XCloseDisplay(dpy);
        return play;
    }
    Game game(xvfb.display(), library_path);
    // The title screens, then the game started by the probe; sdl12-compat has replaced its first
    // window by then.
    sleep_ns(2500000000LL);
    Window titled = find_titled(dpy, DefaultRootWindow(dpy), "Wobbleboom");
    if (!titled) {
        play.why = "no window named Wobbleboom";
        XCloseDisplay(dpy);
        return play;
    }
    Damage damage = XDamageCreate(dpy, drawn_window(dpy, titled), XDamageReportNonEmpty);
    XSync(dpy, False);

    std::vector<long long> shown;
    long long from = monotonic_ns();
    double game_cpu = cpu_seconds(game.pid()), x_cpu = cpu_seconds(xvfb.pid());
    long long to = from + static_cast<long long>(seconds * 1e9);
    for (long long now = from; now < to; now = monotonic_ns()) {
        pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        if (!XPending(dpy) && poll(&p, 1, static_cast<int>((to - now) / 1000000) + 1) <= 0)
            continue;
        while (XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type != damage_event + XDamageNotify)
                continue;
            long long at = monotonic_ns();
            if (shown.empty() || at - shown.back() > SAME_FRAME_NS)
                shown.push_back(at);
            XDamageSubtract(dpy, damage, None, None);
        }
    }
    play.game_cpu = (cpu_seconds(game.pid()) - game_cpu) / seconds;
    play.x_cpu = (cpu_seconds(xvfb.pid()) - x_cpu) / seconds;
    XDamageDestroy(dpy, damage);
    XCloseDisplay(dpy);

    std::vector<double> periods = periods_ms(game.end(), from, to);
    if (periods.empty()) {
        play.why = "the game showed no play frame, or did not end cleanly";
        return play;
    }
    play.frames = static_cast<long>(periods.size());
    play.period_ms = median(periods);
    play.shown_period_ms = median(periods_ms(shown, from, to));
    play.ok = true;
    return play;
}

void report(benchmark::State& st, const char* prefix, const Play& play)
{
    std::string p = prefix;
    st.counters[p + "_period_ms"] = play.period_ms;
    st.counters[p + "_shown_period_ms"] = play.shown_period_ms;
    st.counters[p + "_game_cpu"] = play.game_cpu;
    st.counters[p + "_x_cpu"] = play.x_cpu;
    st.counters[p + "_frames"] = static_cast<double>(play.frames);
}

// The counters carry the result: both implementations' medians and their ratio.
void BM_PlayFramesInX(benchmark::State& st)
{
    const char* compat = std::getenv("WOBBLEBOOM_SDL12_COMPAT");
    if (!Xvfb::installed() || !compat || !*compat) {
        st.SkipWithError("needs Xvfb and WOBBLEBOOM_SDL12_COMPAT (the folder scripts/sdl12-compat-env prints)");
        return;
    }
    double seconds = static_cast<double>(st.range(0));
    Play classic, sdl12_compat;
    for (auto _ : st) {
        classic = play_in_x("", seconds);
        sdl12_compat = play_in_x(compat, seconds);
        if (!classic.ok || !sdl12_compat.ok) {
            st.SkipWithError((classic.ok ? sdl12_compat.why : classic.why).c_str());
            return;
        }
    }
    report(st, "classic", classic);
    report(st, "compat", sdl12_compat);
    st.counters["period_ratio"] = sdl12_compat.period_ms / classic.period_ms;
    st.counters["shown_period_ratio"] = sdl12_compat.shown_period_ms / classic.shown_period_ms;
}

}  // namespace

BENCHMARK(BM_PlayFramesInX)->ArgName("seconds")->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
