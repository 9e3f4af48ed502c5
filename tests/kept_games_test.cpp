// The games kept: on the desktop at exit, last.wbreplay and best.wbreplay in the game's state
// folder, written with the hall of fame's care, and nothing of anyone else's followed or
// replaced; where the game ends without an exit (the browser), each game at once, the storage
// keeping only what it is handed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

#include "harness/memory_storage.h"
#include "harness/process.h"
#include "harness/refuse_call.h"
#include "harness/skip.h"
#include "base/asked_replays.h"
#include "base/storage.h"
#include "replay/kept_games.h"
#include "replay/replay_file.h"
#include "replay/wanted_replay.h"

namespace fs = std::filesystem;

namespace {

// Games of one score differ by `take`.
Replay game(int score, unsigned take = 0)
{
    Replay r;
    r.seed = 77u + static_cast<unsigned>(score) + 1000u * take;
    r.frames = 300;
    r.score = score;
    r.level = 2;
    r.events = {{5, ReplayEventKind::KEY_DOWN, SDLK_SPACE, 0}, {300, ReplayEventKind::KEY_DOWN, SDLK_ESCAPE, 0}};
    r.checkpoints = {0x1234};
    return r;
}

std::string encoded(const Replay& r)
{
    std::vector<std::uint8_t> bytes = encode_replay(r);
    return std::string(bytes.begin(), bytes.end());
}

// A run of the game in a child of its own: what it keeps lives as long as the process.
void run(const std::function<void()>& body)
{
    // The child inherits the environment the test has set, while games it keeps in memory vanish
    // with it. Each call therefore starts with whatever the parent had kept, which is nothing as
    // long as tests call keep_game only in here.
    pid_t pid = fork();
    if (pid == 0) {
        body();
        // _exit skips the stdio flush as well as the destructors and exit handlers inherited from
        // the test process, so the output is flushed by hand.
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    // Only the exit status comes back: a gtest failure recorded in the child would be lost, so a
    // body reports trouble by exiting with another status.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A run that played these games and exited.
void play_and_exit(std::initializer_list<int> scores)
{
    std::vector<int> kept(scores);
    run([kept] {
        for (int score : kept)
            keep_game(game(score));
        store_kept_games();
    });
}

std::set<std::string> names_in(const std::string& dir)
{
    std::set<std::string> names;
    std::error_code ec;
    // With the error code a folder that is missing, or is really a plain file, gives an empty set
    // instead of an exception.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        names.insert(entry.path().filename().string());
    return names;
}

class KeptGames : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("HOME", home.path().c_str(), 1);
        unsetenv("XDG_STATE_HOME");
    }
    void TearDown() override
    {
        unsetenv("HOME");
        unsetenv("XDG_STATE_HOME");
    }
    std::string folder() const { return home.file(".local/state/wobbleboom"); }
    std::string kept(const char* name) const { return read_file(folder() + "/" + name); }
    // The state folder as one run that played one game left it.
    void kept_from_a_run_before(int score) const
    {
        std::error_code ec;
        fs::remove_all(folder(), ec);
        play_and_exit({score});
    }

    ScratchDir home;
};

TEST_F(KeptGames, TheRunsLastAndBestGoToTheStateFolder)
{
    // The best game is neither the first nor the last, so a store that simply took either end
    // would be noticed.
    play_and_exit({300, 900, 100});

    EXPECT_EQ(kept("last.wbreplay"), encoded(game(100)));
    EXPECT_EQ(kept("best.wbreplay"), encoded(game(900)));
    EXPECT_EQ(names_in(folder()), (std::set<std::string>{"last.wbreplay", "best.wbreplay"})) << "no stray file";
    struct stat st;
    ASSERT_EQ(stat(folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the folder is the player's alone";
}

TEST_F(KeptGames, XdgStateHomeNamesTheFolderWhenItIsAnAbsolutePath)
{
    ScratchDir state;
    const struct {
        const char* name;
        std::string value;
        std::string folder;
    } cases[] = {
        {"absolute", state.file("deep/state"), state.file("deep/state/wobbleboom")},
        {"relative, so not used", "relative/state", folder()},
    };
    // The relative value must fall back to the default folder under HOME, which is why its
    // expected folder is folder().
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("XDG_STATE_HOME", c.value.c_str(), 1);
        play_and_exit({10});
        EXPECT_EQ(read_file(c.folder + "/last.wbreplay"), encoded(game(10)));
    }
}

TEST_F(KeptGames, NothingIsWrittenWithoutAHomeOrAGame)
{
    ScratchDir state;
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    unsetenv("HOME");
    // A usable XDG_STATE_HOME is not enough: without HOME the game is not stored there either. The
    // second run has both variables but no game, and must not even create a folder.
    play_and_exit({10});
    setenv("HOME", home.path().c_str(), 1);
    play_and_exit({});

    EXPECT_TRUE(names_in(state.path()).empty());
    EXPECT_TRUE(names_in(home.path()).empty());
}

TEST_F(KeptGames, TheBestIsReplacedOnlyByAHigherScore)
{
    play_and_exit({500});
    // Neither 400 nor 500 beats the stored 500, yet the last game is still replaced, as it follows
    // the order of play and not the score.
    play_and_exit({400, 500});
    EXPECT_EQ(kept("best.wbreplay"), encoded(game(500))) << "a lower or equal score leaves the best";
    EXPECT_EQ(kept("last.wbreplay"), encoded(game(500)));

    play_and_exit({501});
    EXPECT_EQ(kept("best.wbreplay"), encoded(game(501)));

    // The old best cannot be decoded here, so even a score of 1 takes its place.
    write_file(folder() + "/best.wbreplay", "no replay at all");
    play_and_exit({1});
    EXPECT_EQ(kept("best.wbreplay"), encoded(game(1))) << "a file that is no replay holds no score";
}

// The run's best against the one kept: a lower score, or the same score in another game, leaves it.
TEST_F(KeptGames, TheKeptBestGivesWayOnlyToAHigherScore)
{
    const struct {
        const char* name;
        Replay played;
        Replay best;
    } cases[] = {
        {"lower", game(400), game(500)},
        {"equal, another game", game(500, 1), game(500)},
        {"higher", game(600), game(600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(kept_from_a_run_before(500));
        Replay played = c.played;
        run([played] {
            keep_game(played);
            store_kept_games();
        });
        EXPECT_EQ(kept("best.wbreplay"), encoded(c.best));
        EXPECT_EQ(kept("last.wbreplay"), encoded(c.played));
    }
}

// A disk that refuses room, or fails to write the file back: the write is no success, and the
// old files stay whole, with no stray file.
TEST_F(KeptGames, ADiskThatRefusesTheWriteLeavesTheOldFilesWhole)
{
    const struct {
        const char* name;
        bool (*refuse)(int error);
        int error;
    } cases[] = {
        {"room refused", refuse_fallocate, ENOSPC},
        {"sync failed", refuse_fsync, EIO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(kept_from_a_run_before(5));
        auto refuse = c.refuse;
        int error = c.error;
        run([refuse, error] {
            if (!refuse(error))
                _exit(3);
            keep_game(game(6));
            store_kept_games();
            if (storage().write(LAST_GAME, encode_replay(game(7))))
                _exit(4);
        });
        EXPECT_EQ(kept("last.wbreplay"), encoded(game(5)));
        EXPECT_EQ(kept("best.wbreplay"), encoded(game(5)));
        EXPECT_EQ(names_in(folder()), (std::set<std::string>{"last.wbreplay", "best.wbreplay"})) << "no stray file";
    }
}

// What stands where a kept file or the folder would go is left as it is, and nothing is written
// through it.
TEST_F(KeptGames, NothingInTheWayIsFollowedOrReplaced)
{
    ScratchDir elsewhere;
    const struct {
        const char* name;
        // put builds the obstacle at the folder's path before the run, and check looks at it
        // afterwards.
        std::function<void(const std::string& folder)> put;
        std::function<void(const std::string& folder)> check;
    } cases[] = {
        {"a link for the folder",
         [&](const std::string& f) { fs::create_directory_symlink(elsewhere.path(), f); },
         [&](const std::string& f) {
             EXPECT_TRUE(fs::is_symlink(f));
             EXPECT_TRUE(names_in(elsewhere.path()).empty());
         }},
        {"a file for the folder", [](const std::string& f) { write_file(f, "mine"); },
         [](const std::string& f) { EXPECT_EQ(read_file(f), "mine"); }},
        {"a link for the last game",
         [&](const std::string& f) {
             fs::create_directory(f);
             write_file(elsewhere.file("target"), "theirs");
             fs::create_symlink(elsewhere.file("target"), f + "/last.wbreplay");
         },
         [&](const std::string& f) {
             EXPECT_TRUE(fs::is_symlink(f + "/last.wbreplay"));
             EXPECT_EQ(read_file(elsewhere.file("target")), "theirs");
         }},
        {"a folder for the last game", [](const std::string& f) { fs::create_directories(f + "/last.wbreplay"); },
         [](const std::string& f) { EXPECT_TRUE(fs::is_directory(f + "/last.wbreplay")); }},
        {"a FIFO for the last game",
         [](const std::string& f) {
             fs::create_directory(f);
             // Opening a FIFO for writing blocks until somebody reads it. A store that did so
             // would hang the child, and the waitpid in run() with it.
             ASSERT_EQ(mkfifo((f + "/last.wbreplay").c_str(), 0600), 0);
         },
         [](const std::string& f) { EXPECT_TRUE(fs::is_fifo(f + "/last.wbreplay")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(folder(), ec);
        // Only the parent is made, because some cases put a link or a plain file at the folder's
        // own path. Removing the old folder first clears the previous obstacle; remove_all deletes
        // a link itself and not what it points to.
        fs::create_directories(home.file(".local/state"));
        c.put(folder());
        play_and_exit({42});
        c.check(folder());
        // Names with a leading dot would be leftovers of an unfinished write.
        for (const std::string& name : names_in(folder()))
            EXPECT_NE(name[0], '.') << "a stray file: " << name;
    }
}

TEST_F(KeptGames, AnotherUsersFileOrFolderIsLeftAlone)
{
    // Root is needed for chown, and it also makes the case stricter: file modes do not stop root
    // from writing, so the game has to look at the owner itself.
    if (geteuid() != 0) {
        SKIP_OR_FAIL("only root can give a file to another user");
        return;
    }
    const uid_t nobody = 65534;
    fs::create_directories(folder());
    write_file(folder() + "/last.wbreplay", "theirs");
    ASSERT_EQ(chown((folder() + "/last.wbreplay").c_str(), nobody, nobody), 0);
    play_and_exit({7});
    EXPECT_EQ(kept("last.wbreplay"), "theirs");
    // The two files are judged one by one: a foreign last game does not keep the best from being
    // written.
    EXPECT_EQ(kept("best.wbreplay"), encoded(game(7)));

    ASSERT_EQ(chown(folder().c_str(), nobody, nobody), 0);
    // 8 beats the stored 7, so the best stays at 7 only because the folder is refused.
    play_and_exit({8});
    EXPECT_EQ(kept("best.wbreplay"), encoded(game(7))) << "a folder of another user's is not written into";
}

std::string kept_in(const MemoryStorage& page, const char* name)
{
    auto kept = page.items.find(name);
    return kept == page.items.end() ? "<nothing>" : std::string(kept->second.begin(), kept->second.end());
}

// A run of its own on a page's storage, what the game kept living as long as the process: what
// `body` found wrong, through a pipe.
std::string run_on_a_page(const std::function<std::string(MemoryStorage&)>& body)
{
    int report[2];
    if (pipe(report) != 0)
        return "no pipe";
    run([&body, &report] {
        close(report[0]);
        MemoryStorage page(true);  // a page's
        set_storage(&page);
        std::string wrong = body(page);
        set_storage(nullptr);
        (void)!write(report[1], wrong.data(), wrong.size());
        close(report[1]);
    });
    close(report[1]);
    std::string wrong;
    char buf[512];
    for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;)
        wrong.append(buf, static_cast<std::size_t>(n));
    close(report[0]);
    return wrong;
}

// Where the game ends without an exit, each game is kept as it ends, and the game alone decides
// which is the best: after each game the page holds the last and the best, whatever it held.
TEST(KeptGamesAtOnce, EachGameIsHandedOverAsItEndsWithTheBestDecidedByTheGame)
{
    const struct {
        const char* name;
        std::vector<Replay> held;  // the page's best before the run, if any
        std::vector<Replay> played;
        std::vector<Replay> best;  // after each game
    } cases[] = {
        {"nothing held", {}, {game(300), game(200), game(300, 1), game(301)},
         {game(300), game(300), game(300), game(301)}},
        {"a higher best held", {game(500)}, {game(400), game(500, 1)}, {game(500), game(500)}},
        {"a lower best held", {game(100)}, {game(400), game(200)}, {game(400), game(400)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run_on_a_page([&c](MemoryStorage& page) {
            if (!c.held.empty())
                page.items[BEST_GAME] = encode_replay(c.held[0]);
            std::string wrong;
            for (std::size_t i = 0; i < c.played.size(); ++i) {
                keep_game(c.played[i]);
                if (kept_in(page, LAST_GAME) != encoded(c.played[i]))
                    wrong += "game " + std::to_string(i) + ": not the last kept; ";
                if (kept_in(page, BEST_GAME) != encoded(c.best[i]))
                    wrong += "game " + std::to_string(i) + ": not the best kept; ";
            }
            return wrong;
        }), "");
    }
}

// A game ended by a replay asked for is a fragment: the page's last game stays the one before
// it (or nothing), while a higher score than the best's still makes it the best. Once the replay
// has been taken, the next game is the last again.
TEST(KeptGamesAtOnce, AGameEndedByAReplayAskedForNeverTakesTheLastGamesPlace)
{
    const struct {
        const char* name;
        bool asked_first;  // a replay asked for before the run's first game ends
        int second;        // the score of the game the replay ends
        const char* last;  // the page's last game after it
        const char* best;
    } cases[] = {
        {"after a game, lower", false, 100, "first", "first"},
        {"after a game, higher", false, 900, "first", "second"},
        {"the run's first game", true, 100, "<nothing>", "second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run_on_a_page([&c](MemoryStorage& page) {
            const Replay first = game(300), second = game(c.second, 1), third = game(50, 2);
            const std::map<std::string, std::string> named = {
                {"first", encoded(first)}, {"second", encoded(second)}, {"<nothing>", "<nothing>"}};
            std::vector<std::uint8_t> file = encode_replay(game(7));
            auto ask = [&file] {
                std::copy(file.begin(), file.end(), room_for_asked_replay(file.size()));
                bool waiting_before = false;
                std::string why;
                return replay_asked(waiting_before, why) ? "" : "the replay refused: " + why + "; ";
            };
            std::string wrong;
            if (!c.asked_first)
                keep_game(first);
            wrong += ask();
            keep_game(second);
            if (kept_in(page, LAST_GAME) != named.at(c.last))
                wrong += "the fragment took the last game's place; ";
            if (kept_in(page, BEST_GAME) != named.at(c.best))
                wrong += "not the best kept; ";
            Replay taken;
            if (!take_wanted_replay(taken))
                wrong += "no replay waiting; ";
            keep_game(third);
            if (kept_in(page, LAST_GAME) != encoded(third))
                wrong += "the game after the replay is not the last; ";
            return wrong;
        }), "");
    }
}

}  // namespace
