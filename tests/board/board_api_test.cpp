// The board's API over its socket: send, read, fetch, take down, the same bytes twice, the order
// of the tables, hiding from the command line, CORS and the files it serves.
#include <map>

#include "board_fixture.h"
#include "games.h"

namespace {

// Follows one entry through its whole life: each step uses the id or the token from the first
// answer, and the deletions come last because they remove what the earlier steps read.
TEST_F(BoardTest, SentReadFetchedAndTakenDown)
{
    start();
    std::string game = kept_game("levels");
    Sent sent = send_game(*client, game, "K2X");
    ASSERT_EQ(sent.status, 201) << sent.body;
    std::string id = json_field(sent.body, "id");
    std::string token = json_field(sent.body, "token");
    // The id is the first 16 hex digits of the SHA-256 of the bytes sent, so it depends on nothing
    // but the replay and the test can work it out without the board.
    EXPECT_EQ(id, sha256_of(game).substr(0, 16));
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(json_field(sent.body, "frames"), "9871");
    // A frame lasts 16 ms: 9871 frames are 157.936 s, which rounds to 158 s, or 2:38.
    EXPECT_EQ(json_field(sent.body, "length"), "2:38");
    EXPECT_EQ(json_field(sent.body, "rank"), "1");

    auto table = client->Get("/api/board?span=3&page=1");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->status, 200);
    EXPECT_EQ(json_field(table->body, "initials"), "K2X");
    EXPECT_EQ(json_field(table->body, "id"), id);
    // Whoever holds the token can delete the entry, so the word must not appear anywhere in the
    // public table.
    EXPECT_EQ(table->body.find("token"), std::string::npos);

    auto replay = client->Get(("/api/games/" + id + "/replay").c_str());
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->status, 200);
    EXPECT_EQ(replay->get_header_value("Content-Type"), "application/octet-stream");
    // The replay comes back byte for byte as it was sent, not written anew from what was read out
    // of it.
    EXPECT_EQ(replay->body, game);

    std::string path = "/api/games/" + id;
    // With no token at all the answer is 403 and not 404: the entry is there, but the caller may
    // not remove it.
    auto none = client->Delete(path.c_str());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 403);
    std::string wrong = token;
    // Changes the first character only, and always to a different one ('0' becomes '1', anything
    // else becomes '0'), so the wrong token keeps the right length and differs in a single place.
    wrong[0] = wrong[0] == '0' ? '1' : '0';
    auto refused = client->Delete(path.c_str(), {{"Authorization", "Bearer " + wrong}}, "", "");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    // Neither refused deletion touched the entry.
    EXPECT_EQ(table_ids(*client).size(), 1u);

    auto gone = client->Delete(path.c_str(), {{"Authorization", "Bearer " + token}}, "", "");
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status, 204) << gone->body;
    EXPECT_TRUE(table_ids(*client).empty());
    // Once deleted, the entry is unknown to reading and deleting alike: even the right token now
    // gets 404 where a wrong one got 403 before.
    EXPECT_EQ(client->Get(("/api/games/" + id + "/replay").c_str())->status, 404);
    EXPECT_EQ(client->Delete(path.c_str(), {{"Authorization", "Bearer " + token}}, "", "")->status, 404);
}

// The status tells the two sendings apart: 201 for a new entry, 200 for one the board already has.
// Both carry the same id, since the id comes from the bytes.
TEST_F(BoardTest, TheSameBytesTwiceAreOneEntry)
{
    start();
    std::string game = kept_game("mouse");
    Sent first = send_game(*client, game, "AAA");
    Sent again = send_game(*client, game, "BBB");
    EXPECT_EQ(first.status, 201);
    EXPECT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(json_field(again.body, "id"), json_field(first.body, "id"));
    // The first sender's initials stay; a second sending cannot rename the entry.
    EXPECT_EQ(json_field(again.body, "initials"), "AAA");
    // No token for the second sender, or anyone who fetched a replay could send it again and then
    // delete the entry.
    EXPECT_EQ(json_field(again.body, "token"), "");
    EXPECT_EQ(table_ids(*client).size(), 1u);
}

// Score in the span first, then fewer frames to reach it, then the earlier sending.
TEST_F(BoardTest, TablesRankByScoreThenFramesThenSending)
{
    // The test sends 8 games, then all 8 again for each of the two spans: 24 sendings from one
    // client, which a small budget would answer with 429.
    start({"--sendings-per-minute", "1000"});
    std::vector<std::string> kept = {"burst", "wreck", "levels", "mouse", "controller", "scripted-game"};
    std::map<std::string, std::string> bytes_of;
    for (const std::string& name : kept) {
        Sent s = send_game(*client, kept_game(name));
        ASSERT_EQ(s.status, 201) << name << ": " << s.body;
        // The bytes are kept by id, because the table gives only ids and the last loop must send
        // each listed game again.
        bytes_of[json_field(s.body, "id")] = kept_game(name);
    }
    // Two games scoring nothing, by the same frame 0: the earlier sent ranks first.
    Sent early = send_game(*client, short_game(7));
    Sent late = send_game(*client, short_game(3));
    bytes_of[json_field(early.body, "id")] = short_game(7);
    bytes_of[json_field(late.body, "id")] = short_game(3);
    ASSERT_EQ(early.status, 201);
    ASSERT_EQ(late.status, 201);
    for (int span : {3, 10}) {
        auto r = client->Get(("/api/board?span=" + std::to_string(span)).c_str());
        ASSERT_TRUE(r);
        std::string key = span == 3 ? "three_minutes" : "ten_minutes";
        std::vector<int> scores;
        // Reads each entry's score straight from the JSON text. The match begins at the key's
        // opening quote, so the number lies key.size() + 3 further on, past two quotes and a
        // colon: 16 characters for three_minutes. atoi stops at the first character that is no
        // digit.
        for (std::size_t at = r->body.find("\"" + key + "\":"); at != std::string::npos;
             at = r->body.find("\"" + key + "\":", at + 1))
            scores.push_back(std::atoi(r->body.c_str() + at + key.size() + 3));
        // All 8 games fit on the first page, which is what a request without a page gets.
        ASSERT_EQ(scores.size(), kept.size() + 2);
        // Read from the back, the scores must never fall, which is the same as never rising from
        // the top; equal scores are allowed.
        EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend())) << r->body;
        std::vector<std::string> ids = table_ids(*client, span);
        auto early_at = std::find(ids.begin(), ids.end(), json_field(early.body, "id"));
        auto late_at = std::find(ids.begin(), ids.end(), json_field(late.body, "id"));
        // The ids are in table order, so the smaller iterator is the higher place.
        EXPECT_LT(early_at, late_at);
        // Ranks run 1, 2, 3 without gaps, and games with equal scores do not share one.
        int rank = 0;
        for (std::size_t at = r->body.find("\"rank\":"); at != std::string::npos; at = r->body.find("\"rank\":", at + 1))
            EXPECT_EQ(std::atoi(r->body.c_str() + at + 7), ++rank);
        // A sending's answer ranks it where the table shows it.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // Sending a stored game again adds no entry, so it asks for the rank without
            // disturbing the table being checked.
            Sent again = send_game(*client, bytes_of[ids[i]]);
            // A sending's answer holds an object for each span, each with its own rank. Cutting
            // the text at this span's key makes json_field read the rank of this span and not that
            // of the other.
            std::size_t at = again.body.find("\"" + key + "\":{");
            ASSERT_NE(at, std::string::npos) << again.body;
            // Places in the vector count from 0, ranks from 1.
            EXPECT_EQ(json_field(again.body.substr(at), "rank"), std::to_string(i + 1)) << again.body;
        }
    }
}

// A page holds 20 entries, so 25 games fill one page and leave 5 for the second, whose first entry
// has rank 21.
TEST_F(BoardTest, TablesComeAPageAtATime)
{
    start({"--sendings-per-minute", "1000"});
    // Each seed must give different bytes: a repeated game would be answered 200 and leave the
    // table short.
    for (unsigned seed = 1; seed <= 25; ++seed)
        ASSERT_EQ(send_game(*client, short_game(seed)).status, 201);
    auto first = client->Get("/api/board?span=10&page=1");
    auto second = client->Get("/api/board?span=10&page=2");
    auto beyond = client->Get("/api/board?span=10&page=3");
    EXPECT_EQ(json_field(first->body, "pages"), "2");
    EXPECT_EQ(json_field(second->body, "rank"), "21");
    // A page past the last is an empty list with status 200, not an error.
    EXPECT_EQ(beyond->status, 200);
    EXPECT_NE(beyond->body.find("\"entries\":[]"), std::string::npos) << beyond->body;
    // All 25 ids come back, more than one page holds, so table_ids reads on past the first page.
    EXPECT_EQ(table_ids(*client, 10).size(), 25u);
    // Page 500 is the deepest that may be asked for, however few entries there are;
    // board_limits_test.cpp has 501 refused.
    EXPECT_EQ(client->Get("/api/board?span=3&page=500")->status, 200);
}

// Hiding takes an entry out of the table and stops its replay from being fetched, but the board
// still knows the game, and unhiding brings it back.
TEST_F(BoardTest, HiddenFromTheCommandLine)
{
    start();
    Sent s = send_game(*client, kept_game("burst"));
    send_game(*client, kept_game("wreck"));
    std::string id = json_field(s.body, "id");
    // The command opens the same database file while the board is running, without going through
    // its socket.
    EXPECT_EQ(board_command({"hide", id, "--database", database()}), 0);
    // Another process changed the database: the board's kept pages see it within a second.
    EXPECT_TRUE(eventually([&] { return table_ids(*client).size() == 1; }));
    std::vector<std::string> ids = table_ids(*client);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0);
    EXPECT_EQ(client->Get(("/api/games/" + id + "/replay").c_str())->status, 404);
    // The hidden game is sent again: the board answers 200 as for any game it has, and the table
    // stays at one entry, so a new sending does not undo the hiding.
    Sent again = send_game(*client, kept_game("burst"));
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(table_ids(*client).size(), 1u);

    EXPECT_EQ(board_command({"unhide", id, "--database", database()}), 0);
    EXPECT_TRUE(eventually([&] { return table_ids(*client).size() == 2; }));
    // A well-formed id that no entry has gives exit code 1; for a malformed one the test asks only
    // that the command fails.
    EXPECT_EQ(board_command({"hide", "0123456789abcdef", "--database", database()}), 1);
    EXPECT_NE(board_command({"hide", "not-an-id", "--database", database()}), 0);
}

// An origin must match a given one exactly. The refused cases are near misses: another host, an
// allowed origin with more after it, another scheme, one letter short, and the literal "null"
// browsers send for opaque origins.
TEST_F(BoardTest, OnlyTheOriginsGivenMayReadIt)
{
    start({"--allow-origin", "https://a.example", "--allow-origin", "http://127.0.0.1:9"});
    struct Case {
        std::string origin;
        bool allowed;
    };
    for (const Case& c : {Case{"https://a.example", true}, Case{"http://127.0.0.1:9", true},
                          Case{"https://b.example", false}, Case{"https://a.example.evil", false},
                          Case{"http://a.example", false}, Case{"https://a.exampl", false}, Case{"null", false}}) {
        auto r = client->Get("/api/board", {{"Origin", c.origin}});
        ASSERT_TRUE(r);
        // httplib returns an empty string for a header that is absent, so a refused origin must
        // get no such header at all.
        EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), c.allowed ? c.origin : "") << c.origin;
        // Sent to refused origins too: the answer depends on Origin, and a shared cache without
        // this could hand one origin's answer to another.
        EXPECT_EQ(r->get_header_value("Vary"), "Origin");
        // The preflight a browser makes before it posts a replay from another origin; without the
        // allowing headers it never sends the POST.
        auto pre = client->Options("/api/games?initials=ABC", {{"Origin", c.origin},
                                                                {"Access-Control-Request-Method", "POST"}});
        ASSERT_TRUE(pre);
        EXPECT_EQ(pre->get_header_value("Access-Control-Allow-Origin"), c.allowed ? c.origin : "") << c.origin;
        EXPECT_EQ(pre->has_header("Access-Control-Allow-Methods"), c.allowed) << c.origin;
    }
}

// With no --allow-origin the header is left out altogether, so browsers keep other sites' pages
// from reading the answer.
TEST_F(BoardTest, NoOriginIsAllowedByDefault)
{
    start();
    auto r = client->Get("/api/board", {{"Origin", "https://a.example"}});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->has_header("Access-Control-Allow-Origin"));
}

TEST_F(BoardTest, ServesTheSiteAsWebServeDoes)
{
    std::string site = scratch.file("site");
    mkdir(site.c_str(), 0755);
    // The 2000 spaces compress to almost nothing, which the size check on the gzipped answer
    // relies on.
    std::string page = "<!DOCTYPE html><title>Wobbleboom</title>" + std::string(2000, ' ') + "\n";
    write_file(site + "/index.html", page);
    write_file(site + "/game.wasm", std::string(3000, '\1'));
    write_file(site + "/icon.png", "not really a picture");
    write_file(scratch.file("secret.txt"), "outside the site");
    // A folder beside it whose name starts as the site's does.
    mkdir(scratch.file("site-private").c_str(), 0755);
    // A check that only compares the start of the path as text would take site-private for a part
    // of site.
    write_file(scratch.file("site-private/key.txt"), "outside the site too");
    start({"--site", site});

    // Newer httplib clients ask for gzip unless told otherwise.
    auto plain = client->Get("/", {{"Accept-Encoding", "identity"}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 200);
    EXPECT_EQ(plain->body, page);
    EXPECT_EQ(plain->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // no-cache lets a browser keep the page but makes it ask again each time, which the ETag turns
    // into a cheap 304.
    EXPECT_EQ(plain->get_header_value("Cache-Control"), "no-cache");
    std::string tag = plain->get_header_value("ETag");
    EXPECT_FALSE(tag.empty());

    // httplib's client would undo the gzip itself: ask with a raw header and no decompression.
    client->set_decompress(false);
    auto zipped = client->Get("/index.html", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(zipped);
    EXPECT_EQ(zipped->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(zipped->get_header_value("Vary"), "Accept-Encoding");
    // The page is 2041 bytes, so the gzipped body must be under 510.
    EXPECT_LT(zipped->body.size(), page.size() / 4);
    // 1f 8b are the first two bytes of any gzip stream: the body arrived still compressed.
    EXPECT_EQ(zipped->body.substr(0, 2), "\x1f\x8b");
    // The gzipped bytes differ from the plain ones, so they need a tag of their own, or a cache
    // could take one form for the other.
    EXPECT_NE(zipped->get_header_value("ETag"), tag);

    auto same = client->Get("/", {{"If-None-Match", tag}, {"Accept-Encoding", "identity"}});
    ASSERT_TRUE(same);
    EXPECT_EQ(same->status, 304);
    EXPECT_TRUE(same->body.empty());
    // A tag that does not match gets the whole page again.
    EXPECT_EQ(client->Get("/", {{"If-None-Match", "\"other\""}, {"Accept-Encoding", "identity"}})->status, 200);

    EXPECT_EQ(client->Get("/game.wasm", {{"Accept-Encoding", "gzip"}})->get_header_value("Content-Type"), "application/wasm");
    // PNG data is compressed already, so it goes out as it is even to a client that accepts gzip.
    auto png = client->Get("/icon.png", {{"Accept-Encoding", "gzip"}});
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    EXPECT_FALSE(png->has_header("Content-Encoding"));
    // %2e is a dot and %2f a slash, so the climb out of the folder is tried both plain and
    // escaped. It gets the same 404 as a file that does not exist.
    for (const char* outside : {"/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "/nothing.html",
                                "/../site-private/key.txt", "/%2e%2e/site-private/key.txt"})
        EXPECT_EQ(client->Get(outside)->status, 404) << outside;
}

TEST_F(BoardTest, TheBoardsPageHasAStrictPolicy)
{
    start();
    auto r = client->Get("/board");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << "the board's page (src/board/page) is not built in";
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
    std::string policy = r->get_header_value("Content-Security-Policy");
    // 'none' as the default forbids whatever the policy does not list, and scripts may come only
    // from the board's own origin. Looking for "unsafe" covers both 'unsafe-inline' and
    // 'unsafe-eval', in any directive.
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
    EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
    EXPECT_EQ(policy.find("unsafe"), std::string::npos) << policy;
    for (const char* file : {"/board.js", "/board.css"}) {
        auto f = client->Get(file);
        EXPECT_EQ(f->status, 200) << file;
        EXPECT_FALSE(f->get_header_value("Content-Security-Policy").empty()) << file;
    }
}

}  // namespace

namespace {

// Two games of the same score in the first 3 minutes: the one that reached it sooner ranks first,
// whichever was sent first.
TEST_F(BoardTest, AnEqualScoreReachedSoonerRanksFirst)
{
    // A kept game ended early, with the proof that cut_short fills in through its last argument.
    struct Cut {
        std::string bytes;
        Proof proof;
    };
    std::vector<Cut> cuts;
    // Cuts every game at each 15th frame from 60 up to the first checkpoint, to get enough short
    // games that two of them share a score.
    for (const char* name : {"levels", "mouse", "burst", "scripted-game"})
        for (int frame = 60; frame < CHECKPOINT_FRAMES; frame += 15) {
            Cut c;
            c.bytes = cut_short(name, frame, c.proof);
            cuts.push_back(c);
        }
    const Cut* sooner = nullptr;
    const Cut* later = nullptr;
    // Tries every ordered pair and keeps the last that fits. The strict comparison of frames rules
    // out pairing a cut with itself. The pointers lead into cuts, which must not grow from here
    // on.
    for (const Cut& a : cuts)
        for (const Cut& b : cuts)
            if (a.proof.three_minutes.score > 0 && a.proof.three_minutes.score == b.proof.three_minutes.score &&
                a.proof.three_minutes.frame < b.proof.three_minutes.frame)
                sooner = &a, later = &b;
    ASSERT_TRUE(sooner && later) << "no two cut games reach one score at different frames";
    start();
    // The slower game goes first: if the board ranked equal scores by time of sending alone, it
    // would come out on top and the test would fail.
    Sent late_sent = send_game(*client, later->bytes);
    Sent sooner_sent = send_game(*client, sooner->bytes);
    ASSERT_EQ(late_sent.status, 201) << late_sent.body;
    ASSERT_EQ(sooner_sent.status, 201) << sooner_sent.body;
    EXPECT_EQ(table_ids(*client), (std::vector<std::string>{json_field(sooner_sent.body, "id"), json_field(late_sent.body, "id")}));
    EXPECT_EQ(json_field(sooner_sent.body, "rank"), "1") << sooner_sent.body;
}

}  // namespace
