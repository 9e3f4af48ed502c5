// Faults a board meets: a full proof queue, a proof worker lost, a board killed in the middle of a
// stream of sendings, a full disk.
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "board_fixture.h"
#include "games.h"
#include "harness/skip.h"

namespace {

// SQLite's own check of the file: "ok" when it is whole.
std::string integrity(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    sqlite3_stmt* check = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
    sqlite3_close(db);
    return result;
}

TEST_F(BoardTest, AFullProofQueueAnswers503AndTablesStillAnswer)
{
    start({"--proofs", "1", "--sendings-per-minute", "1000"});
    std::vector<pid_t> workers = proof_workers(board->pid());
    ASSERT_EQ(workers.size(), 1u);
    // The one worker stopped: the sendings wait, one proving and two queued, until one finds no room.
    kill(workers[0], SIGSTOP);
    std::vector<std::future<Sent>> waiting;
    std::atomic<int> refused{0};
    Sent busy;
    std::mutex busy_mutex;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        waiting.push_back(std::async(std::launch::async, [this, seed, &refused, &busy, &busy_mutex] {
            auto c = board->client();
            Sent s = send_game(*c, short_game(seed));
            if (s.status == 503) {
                std::lock_guard<std::mutex> lock(busy_mutex);
                busy = s;
                ++refused;
            }
            return s;
        }));
    }
    EXPECT_TRUE(eventually([&] { return refused.load() == 1; })) << "no sending was refused";
    EXPECT_EQ(busy.retry_after, "5");
    auto table = client->Get("/api/board?span=3");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->status, 200);
    kill(workers[0], SIGCONT);
    int stored = 0;
    for (auto& w : waiting)
        stored += w.get().status == 201;
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(table_ids(*client).size(), 3u);
}

TEST_F(BoardTest, AProofWorkerLostIsReplaced)
{
    start({"--proofs", "1"});
    std::vector<pid_t> workers = proof_workers(board->pid());
    ASSERT_EQ(workers.size(), 1u);
    kill(workers[0], SIGSTOP);
    auto sending = std::async(std::launch::async, [this] {
        auto c = board->client();
        return send_game(*c, kept_game("levels"));
    });
    // Killed while it holds the sending.
    std::this_thread::yield();
    kill(workers[0], SIGKILL);
    Sent lost = sending.get();
    EXPECT_TRUE(lost.status == 500 || lost.status == 201) << lost.body;
    EXPECT_TRUE(eventually([&] {
        std::vector<pid_t> now = proof_workers(board->pid());
        return now.size() == 1 && now[0] != workers[0];
    }));
    EXPECT_EQ(send_game(*client, kept_game("wreck")).status, 201);
}

// A table's reader is served between two slices of a proof: the workers run below the board.
TEST_F(BoardTest, ProofWorkersYieldToTheBoardsOwnThreads)
{
    start({"--proofs", "2"});
    std::vector<pid_t> workers = proof_workers(board->pid());
    ASSERT_EQ(workers.size(), 2u);
    int board_niceness = getpriority(PRIO_PROCESS, static_cast<id_t>(board->pid()));
    for (pid_t w : workers)
        EXPECT_TRUE(eventually([&] { return getpriority(PRIO_PROCESS, static_cast<id_t>(w)) >= board_niceness + 10; }))
            << "worker " << w << " at niceness " << getpriority(PRIO_PROCESS, static_cast<id_t>(w));
}

// Every sending answered with success is there after a SIGKILL and a restart, and nothing else
// but the few in flight when the board died; every entry is whole.
TEST_F(BoardTest, KilledInAStreamOfSendingsLosesNothingAnswered)
{
    start({"--sendings-per-minute", "1000000"});
    std::mutex mutex;
    std::set<std::string> answered, attempted;
    std::atomic<bool> go_on{true};
    std::atomic<unsigned> next_seed{1};
    std::vector<std::thread> senders;
    for (int i = 0; i < 4; ++i) {
        senders.emplace_back([&] {
            auto c = board->client();
            c->set_read_timeout(20, 0);
            while (go_on) {
                std::string game = short_game(next_seed++);
                std::string id = sha256_of(game).substr(0, 16);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    attempted.insert(id);
                }
                Sent s = send_game(*c, game);
                if (s.status == 201) {
                    std::lock_guard<std::mutex> lock(mutex);
                    answered.insert(id);
                } else if (s.status == 0) {
                    return;
                }
            }
        });
    }
    EXPECT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return answered.size() >= 40;
    }));
    board->kill_hard();
    go_on = false;
    for (std::thread& t : senders)
        t.join();

    start({"--sendings-per-minute", "1000000"});
    std::vector<std::string> ids = table_ids(*client);
    std::set<std::string> stored(ids.begin(), ids.end());
    for (const std::string& id : answered)
        EXPECT_EQ(stored.count(id), 1u) << "answered, then lost: " << id;
    for (const std::string& id : stored) {
        EXPECT_EQ(attempted.count(id), 1u) << "never sent: " << id;
        auto replay = client->Get(("/api/games/" + id + "/replay").c_str());
        ASSERT_TRUE(replay);
        EXPECT_EQ(sha256_of(replay->body).substr(0, 16), id) << "half-written: " << id;
    }
    EXPECT_LE(stored.size(), answered.size() + 4);
    EXPECT_EQ(integrity(database()), "ok");
}

// A small tmpfs of the test's own fills up: the sending that finds no room is answered 503, the
// table still answers, and after a restart every entry answered is there and the file is whole.
TEST_F(BoardTest, AFullDiskAnswers503AndKeepsTheDatabaseWhole)
{
    if (geteuid() != 0) {
        SKIP_OR_FAIL("mounting a small tmpfs needs root");
        return;
    }
    std::string disk = scratch.file("disk");
    mkdir(disk.c_str(), 0700);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
        SKIP_OR_FAIL(std::string("cannot mount a tmpfs here: ") + std::strerror(errno));
        return;
    }
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};
    std::string db = disk + "/board.sqlite";
    std::vector<std::string> args = {"--database", db, "--proofs", "2", "--sendings-per-minute", "1000000"};
    board = std::make_unique<BoardProcess>(args);
    client = board->client();
    std::set<std::string> answered;
    Sent full;
    for (unsigned seed = 1; seed <= 5000 && full.status == 0; ++seed) {
        // A big game makes the disk fill in fewer sendings.
        std::string game = changed(short_game(seed), [](Replay& r) {
            for (int i = 0; i < 3000; ++i)
                r.events.insert(r.events.begin(), {1, ReplayEventKind::MOTION, 100 + (i * 37) % 400, 0});
        });
        Sent s = send_game(*client, game);
        if (s.status == 201)
            answered.insert(json_field(s.body, "id"));
        else if (s.status == 503)
            full = s;
        else
            ASSERT_EQ(s.status, 201) << s.body;
    }
    ASSERT_EQ(full.status, 503) << "the disk never filled";
    EXPECT_FALSE(full.retry_after.empty());
    EXPECT_GT(answered.size(), 0u);
    auto table = client->Get("/api/board?span=3");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->status, 200);
    board->stop();

    board = std::make_unique<BoardProcess>(args);
    client = board->client();
    std::vector<std::string> ids = table_ids(*client);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()), answered);
    EXPECT_EQ(integrity(db), "ok");
    board.reset();
}

}  // namespace
