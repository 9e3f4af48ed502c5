// Boards on PostgreSQL: a cluster of the test's own, two boards on it, and the server stopped
// and started again under a running board.
#include <atomic>
#include <future>
#include <set>

#include "board_process.h"
#include "games.h"
#include "harness/skip.h"
#include "postgres_cluster.h"

namespace {

// A request that got no answer converts to false, so `r` is tested before its status is read. A
// 503 and a dropped connection both count as not answering yet, which lets eventually() go on
// polling.
bool table_answers(httplib::Client& c)
{
    auto r = c.Get("/api/board?span=3");
    return r && r->status == 200;
}

// googletest builds a new fixture for each test, so a test starts with an empty cluster. The
// boards are locals of the test body and end before the fixture's `cluster` is destroyed, so they
// never outlive their server.
class PostgresBoards : public ::testing::Test {
protected:
    void SetUp() override
    {
        cluster = std::make_unique<PostgresCluster>();
        if (!cluster->running()) {
            SKIP_OR_FAIL(cluster->why_not);
            return;
        }
    }
    std::unique_ptr<BoardProcess> board(std::vector<std::string> args = {})
    {
        // The shared arguments go in front of the test's own. The limit of sendings is far above
        // what a test here posts from one address, 40 games at the most.
        args.insert(args.begin(), {"--database", cluster->address(), "--proofs", "2", "--sendings-per-minute", "100000"});
        return std::make_unique<BoardProcess>(args);
    }
    std::unique_ptr<PostgresCluster> cluster;
};

TEST_F(PostgresBoards, AGameSentToOneIsOnTheOther)
{
    // Both processes are given the same address(), so they share one database while listening on
    // ports of their own.
    auto one = board(), other = board();
    auto to_one = one->client(), to_other = other->client();
    Sent s = send_game(*to_one, kept_game("levels"), "PG1");
    ASSERT_EQ(s.status, 201) << s.body << one->errors();
    std::string id = json_field(s.body, "id");
    // The whole list is compared, so a second entry or another id fails as well as a missing one.
    EXPECT_EQ(table_ids(*to_other), std::vector<std::string>{id});
    auto replay = to_other->Get(("/api/games/" + id + "/replay").c_str());
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->body, kept_game("levels"));
    // Taken down through the other, with the token the first gave.
    auto gone = to_other->Delete(("/api/games/" + id).c_str(),
                                 {{"Authorization", "Bearer " + json_field(s.body, "token")}}, "", "");
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status, 204);
    // Read back through the first board, so an answer it had kept from before the deletion would
    // fail here.
    EXPECT_TRUE(table_ids(*to_one).empty());
}

TEST_F(PostgresBoards, TheSameGameSentToBothAtOnceIsOneEntry)
{
    auto one = board(), other = board();
    std::set<std::string> ids;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::string game = short_game(seed);
        // The client is made inside the lambda, so each thread has its own connection.
        auto send_to = [&game](BoardProcess& b) {
            auto c = b.client();
            return send_game(*c, game);
        };
        // std::launch::async forces a thread for each sending. The default policy may put the call
        // off until get(), and then the two would run one after the other and never meet.
        auto a = std::async(std::launch::async, send_to, std::ref(*one));
        auto b = std::async(std::launch::async, send_to, std::ref(*other));
        Sent first = a.get(), second = b.get();
        ASSERT_TRUE(first.status == 201 || first.status == 200) << first.body;
        ASSERT_TRUE(second.status == 201 || second.status == 200) << second.body;
        // The comparisons add up as integers: 201 and 200 give 1 + 0 = 1. Two entries made would
        // give 2, and none made would give 0.
        EXPECT_EQ((first.status == 201) + (second.status == 201), 1) << "seed " << seed;
        EXPECT_EQ(json_field(first.body, "id"), json_field(second.body, "id"));
        ids.insert(json_field(first.body, "id"));
    }
    auto c = one->client();
    std::vector<std::string> stored = table_ids(*c);
    // Comparing sets ignores the order of the table but also hides an id listed twice; the size
    // check after it catches that.
    EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), ids);
    EXPECT_EQ(stored.size(), ids.size());
}

TEST_F(PostgresBoards, DifferentGamesSentToBothAtOnceAreAllKept)
{
    auto one = board(), other = board();
    // Both threads draw from this one counter, so no seed is used twice: 40 sendings take the
    // seeds 100 to 139.
    std::atomic<unsigned> seed{100};
    auto stream = [&seed](BoardProcess& b) {
        auto c = b.client();
        std::set<std::string> kept;
        for (int i = 0; i < 20; ++i) {
            // Only a 201 is counted. A game refused, or taken for one already there, leaves the
            // total below the 20 + 20 = 40 expected further down.
            Sent s = send_game(*c, short_game(seed++));
            if (s.status == 201)
                kept.insert(json_field(s.body, "id"));
        }
        return kept;
    };
    auto a = std::async(std::launch::async, stream, std::ref(*one));
    auto b = std::async(std::launch::async, stream, std::ref(*other));
    std::set<std::string> sent = a.get();
    std::set<std::string> more = b.get();
    sent.insert(more.begin(), more.end());
    EXPECT_EQ(sent.size(), 40u);
    auto c = other->client();
    std::vector<std::string> stored = table_ids(*c);
    EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), sent);
}

TEST_F(PostgresBoards, StoppedAnswers503ThenRecoversByItself)
{
    auto b = board();
    auto c = b->client();
    ASSERT_EQ(send_game(*c, kept_game("wreck")).status, 201);
    // The board has already used the database here, so it loses a server it was working with.
    ASSERT_TRUE(cluster->stop());
    auto table = c->Get("/api/board?span=3");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->status, 503) << table->body;
    EXPECT_FALSE(table->get_header_value("Retry-After").empty());
    // This refused game is sent again after the restart and must then give 201, not the 200 of a
    // game already stored: the refusal may leave nothing behind.
    Sent away = send_game(*c, kept_game("burst"));
    EXPECT_EQ(away.status, 503) << away.body;
    EXPECT_FALSE(away.retry_after.empty());

    ASSERT_TRUE(cluster->start());
    // The server being up again does not mean the board has connected again, so the table is
    // polled instead of asked once.
    EXPECT_TRUE(eventually([&c] { return table_answers(*c); }));
    EXPECT_EQ(send_game(*c, kept_game("burst")).status, 201);
    EXPECT_EQ(table_ids(*c).size(), 2u);
}

TEST_F(PostgresBoards, StartedWhileStoppedServesItsPageThenRecoversByItself)
{
    // SetUp() has started the server, so it is stopped before the board exists. The BoardProcess
    // constructor throws unless the board says where it listens, so getting past it already shows
    // that the board starts without a database.
    ASSERT_TRUE(cluster->stop());
    auto b = board();
    auto c = b->client();
    auto page = c->Get("/board");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    auto table = c->Get("/api/board?span=3");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->status, 503) << table->body;
    EXPECT_FALSE(table->get_header_value("Retry-After").empty());
    EXPECT_EQ(json_field(table->body, "error"), "the board's database cannot be reached just now");
    Sent away = send_game(*c, kept_game("wreck"));
    EXPECT_EQ(away.status, 503) << away.body;
    EXPECT_FALSE(away.retry_after.empty());

    // The schema is made by the first connection, with no restart of the board.
    ASSERT_TRUE(cluster->start());
    EXPECT_TRUE(eventually([&c] { return table_answers(*c); })) << b->errors();
    Sent kept = send_game(*c, kept_game("wreck"));
    EXPECT_EQ(kept.status, 201) << kept.body;
    // One id only: the sending answered with 503 must not turn up beside the one that was kept.
    EXPECT_EQ(table_ids(*c), std::vector<std::string>{json_field(kept.body, "id")});
}

}  // namespace
