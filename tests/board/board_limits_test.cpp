// Every limit of a sending, by name: a 4xx with one line, and nothing stored.
#include <SDL.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "board/limits.h"
#include "board_fixture.h"
#include "games.h"

namespace {

// One sending and the answer it must get. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct Refused {
    const char* name;
    // A function and not the bytes themselves, so a body is built when its own test runs and not
    // while the table is set up at program start.
    std::function<std::string()> bytes;
    // Pasted into the URL as it stands, so it may hold percent escapes or even a second parameter.
    std::string initials;
    int status;
    std::string line;  // a part of the answer's error
};

// A body of a given size that is no replay: once past the size limit it is refused for its
// content, which shows on which side of the limit it fell.
std::string padded(std::size_t size)
{
    return std::string(size, 'x');
}

std::string other_rules()
{
    // The rules version follows the magic and the format byte; the check sum is made again.
    std::string bytes = kept_game("wreck");
    bytes[9] = static_cast<char>(bytes[9] + 1);
    // The sum covers everything but the last four bytes, where it is stored. With the old sum the
    // board would report a damaged file and never get to the rules version.
    std::uint32_t sum = replay_check_sum(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() - 4);
    // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + i] = static_cast<char>(sum >> (8 * i));
    return bytes;
}

// A replay that claims to last the given number of frames and ends with Escape on the last one. It
// has one check word for each full CHECKPOINT_FRAMES, but all are zero, so it can pass the length
// limit and still fail to play back.
std::string lasting(int frames)
{
    return changed(kept_game("wreck"), [frames](Replay& r) {
        r.frames = frames;
        r.events.push_back({frames, ReplayEventKind::KEY_DOWN, SDLK_ESCAPE, 0});
        r.checkpoints.assign(static_cast<std::size_t>(frames / CHECKPOINT_FRAMES), 0);
    });
}

// Limits are tried from both sides: a body of MAX_BODY_BYTES is read and found to be no replay,
// one byte more gets 413. The same goes for MAX_PLAY_FRAMES, where only the error text tells the
// two refusals apart. %5B is '[', the character just after Z, and %2F is '/', the one just before
// 0.
const Refused REFUSED[] = {
    {"BodyOneByteOverTheLimit", [] { return padded(MAX_BODY_BYTES + 1); }, "ABC", 413, "larger than 64 KiB"},
    {"BodyFarOverTheLimit", [] { return padded(10 * MAX_BODY_BYTES); }, "ABC", 413, "larger than 64 KiB"},
    {"BodyAtTheLimitIsReadAsAReplay", [] { return padded(MAX_BODY_BYTES); }, "ABC", 400, "not a replay"},
    {"LongerThanTwoHours", [] { return lasting(MAX_PLAY_FRAMES + 1); }, "ABC", 400, "longer than 2 hours"},
    {"TwoHoursIsProvedNotRefusedForLength", [] { return lasting(MAX_PLAY_FRAMES); }, "ABC", 400, "does not play back"},
    {"InitialsTwo", [] { return kept_game("wreck"); }, "AB", 400, "initials"},
    {"InitialsFour", [] { return kept_game("wreck"); }, "ABCD", 400, "initials"},
    {"InitialsLowerCase", [] { return kept_game("wreck"); }, "abc", 400, "initials"},
    {"InitialsPunctuation", [] { return kept_game("wreck"); }, "A-C", 400, "initials"},
    {"InitialsBeyondZ", [] { return kept_game("wreck"); }, "AB%5B", 400, "initials"},
    {"InitialsBelowZero", [] { return kept_game("wreck"); }, "AB%2F", 400, "initials"},
    {"InitialsNotAscii", [] { return kept_game("wreck"); }, "%C3%84BC", 400, "initials"},
    {"InitialsWithNul", [] { return kept_game("wreck"); }, "AB%00", 400, "initials"},
    {"InitialsMissing", [] { return kept_game("wreck"); }, "", 400, "initials"},
    {"InitialsTwice", [] { return kept_game("wreck"); }, "ABC&initials=DEF", 400, "initials"},
    {"Damaged", [] { std::string b = kept_game("levels"); b[40] ^= 1; return b; }, "ABC", 400, "changed or cut short"},
    {"Foreign", [] { return std::string("\x89PNG\r\n\x1a\n and the rest of a picture"); }, "ABC", 400, "not a replay"},
    {"Empty", [] { return std::string(); }, "ABC", 400, "not a replay"},
    {"OtherRules", other_rules, "ABC", 400, "another version of the game's rules"},
    {"RecordedScoreIsNotPlayedScore", [] { return changed(kept_game("levels"), [](Replay& r) { r.score += 1; }); },
     "ABC", 400, "does not play back"},
    {"RecordedLevelIsNotPlayedLevel", [] { return changed(kept_game("levels"), [](Replay& r) { r.level += 1; }); },
     "ABC", 400, "does not play back"},
    {"RecordedFramesAreNotPlayedFrames",
     [] { return changed(kept_game("levels"), [](Replay& r) { r.frames += 1; }); },
     "ABC", 400, "does not play back"},
    {"ACheckWordOff", [] { return changed(kept_game("levels"), [](Replay& r) { r.checkpoints[5] ^= 1; }); }, "ABC",
     400, "does not play back"},
};

class Limits : public BoardTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(Limits, RefusedInOneLineAndNothingStored)
{
    // Every case gets a board and database of its own, so an empty table at the end speaks for
    // this sending alone.
    start();
    const Refused& c = GetParam();
    auto r = client->Post(("/api/games?initials=" + c.initials).c_str(), c.bytes(), "application/octet-stream");
    // A null result means no answer arrived at all; an oversized body must still get its status
    // and not just a dropped connection.
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, c.status) << r->body;
    std::string error = json_field(r->body, "error");
    EXPECT_NE(error.find(c.line), std::string::npos) << r->body;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(json_field(r->body, "token"), "");
    // Both tables are read, as an entry could otherwise show up in one span only.
    EXPECT_TRUE(table_ids(*client, 3).empty());
    EXPECT_TRUE(table_ids(*client, 10).empty());
}

INSTANTIATE_TEST_SUITE_P(Board, Limits, ::testing::ValuesIn(REFUSED),
                         [](const ::testing::TestParamInfo<Refused>& p) { return std::string(p.param.name); });

TEST_F(BoardTest, InitialsOfLettersAndDigitsAreTaken)
{
    start();
    for (const char* initials : {"A1Z", "000", "ZZ9"}) {
        // The seed is made from the first and third characters so that each game is new: 65 * 7 +
        // 90 = 545 for A1Z, 384 for 000 and 687 for ZZ9. A repeated game would get 200 and the
        // earlier initials.
        Sent s = send_game(*client, short_game(static_cast<unsigned>(initials[0]) * 7 + initials[2]), initials);
        EXPECT_EQ(s.status, 201) << initials << ": " << s.body;
        EXPECT_EQ(json_field(s.body, "initials"), initials);
    }
}

// A body must come with its length and uncompressed: chunks get 411 (length required), gzip gets
// 415 (unsupported media type).
TEST_F(BoardTest, ABodyInChunksOrCompressedIsRefused)
{
    start();
    httplib::Headers chunked = {{"Transfer-Encoding", "chunked"}};
    // The chunks are written by hand: one of 5 bytes, then the empty one that ends the body.
    auto r = client->Post("/api/games?initials=ABC", chunked, std::string("5\r\nhello\r\n0\r\n\r\n"), "application/octet-stream");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 411) << r->body;
    httplib::Headers gzipped = {{"Content-Encoding", "gzip"}};
    r = client->Post("/api/games?initials=ABC", gzipped, kept_game("wreck"), "application/octet-stream");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 415) << r->body;
    EXPECT_TRUE(table_ids(*client).empty());
}

TEST_F(BoardTest, HeadersPastTheLimitAreRefused)
{
    start();
    httplib::Headers many;
    // The loop runs up to and including MAX_HEADERS, one header more than allowed before the
    // client adds its own.
    for (std::size_t i = 0; i <= MAX_HEADERS; ++i)
        many.emplace("X-Filler-" + std::to_string(i), "1");
    auto r = client->Get("/api/board", many);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 431) << r->body;
    // Each value is only half the limit, and the names push the two together past it, so it is the
    // sum of the headers that is refused.
    httplib::Headers large = {{"X-Filler", std::string(MAX_HEADER_BYTES / 2, 'a')},
                              {"X-More", std::string(MAX_HEADER_BYTES / 2, 'b')}};
    r = client->Get("/api/board", large);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 431) << r->body;
    // The client adds a few of its own (more in newer httplib releases).
    httplib::Headers within;
    // Sends 12 headers fewer than the limit, which leaves room for the client's own.
    for (std::size_t i = 0; i + 12 < MAX_HEADERS; ++i)
        within.emplace("X-Filler-" + std::to_string(i), "1");
    EXPECT_EQ(client->Get("/api/board", within)->status, 200);
}

// A client that starts a request and stops sending is cut off by the read timeout, and holds
// no thread past it.
TEST_F(BoardTest, AStalledRequestIsCutOff)
{
    start();
    // A bare socket, since httplib's client would send the request whole.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(board->port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Breaks off inside a header's name, so the board is left waiting for the rest. The sending
    // leaves out the string's closing NUL.
    const char half[] = "POST /api/games?initials=ABC HTTP/1.1\r\nHost: board\r\nContent-Le";
    ASSERT_EQ(send(fd, half, sizeof half - 1, 0), static_cast<ssize_t>(sizeof half - 1));
    auto sent_at = std::chrono::steady_clock::now();
    // Whatever it answers (a 4xx, or nothing), the board closes the connection.
    std::string answer;
    bool closed = false;
    while (!closed) {
        pollfd pfd{fd, POLLIN, 0};
        ASSERT_EQ(poll(&pfd, 1, 120000), 1) << "the board kept a stalled request open for two minutes";
        char buffer[512];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // Zero is an orderly close and a negative result a reset; either one means the connection
        // is gone.
        closed = n <= 0;
        if (n > 0)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_TRUE(answer.empty() || answer.rfind("HTTP/1.1 4", 0) == 0) << answer;
    // The board must have waited for its timeout, less a second of slack, and not turned the half
    // request away at once.
    EXPECT_GE(std::chrono::steady_clock::now() - sent_at, std::chrono::seconds(READ_TIMEOUT_SECONDS - 1));
    close(fd);
    // The board still serves others after the cut-off.
    EXPECT_EQ(client->Get("/api/board")->status, 200);
}

TEST_F(BoardTest, EachSenderHasABudget)
{
    start({"--sendings-per-minute", "3"});
    for (unsigned seed = 1; seed <= 3; ++seed)
        EXPECT_EQ(send_game(*client, short_game(seed)).status, 201);
    Sent spent = send_game(*client, short_game(4));
    EXPECT_EQ(spent.status, 429) << spent.body;
    // atoi gives 0 for a missing or unreadable Retry-After, so this also checks that the header is
    // there.
    EXPECT_GE(std::atoi(spent.retry_after.c_str()), 1);
    EXPECT_EQ(table_ids(*client).size(), 3u);
}

struct BadQuery {
    const char* name;
    const char* path;
    int status;
};

// A page is a plain number from 1 to 500 with no leading zero; the twenty nines are too large for
// 64 bits and must not wrap round to a valid page. A malformed replay id gets the same 404 as an
// unknown one: 15 digits instead of 16, or upper-case hex.
const BadQuery BAD_QUERIES[] = {
    {"SpanOther", "/api/board?span=5", 400},
    {"SpanEmpty", "/api/board?span=", 400},
    {"SpanTwice", "/api/board?span=3&span=10", 400},
    {"PageZero", "/api/board?span=3&page=0", 400},
    {"PageNegative", "/api/board?span=3&page=-1", 400},
    {"PageLeadingZero", "/api/board?span=3&page=01", 400},
    {"PageHuge", "/api/board?span=3&page=99999999999999999999", 400},
    {"PagePastTheDeepest", "/api/board?span=3&page=501", 400},
    {"PageNotANumber", "/api/board?span=3&page=two", 400},
    {"ReplayIdShort", "/api/games/0123456789abcde/replay", 404},
    {"ReplayIdUpperCase", "/api/games/0123456789ABCDEF/replay", 404},
    {"ReplayIdUnknown", "/api/games/0123456789abcdef/replay", 404},
};

class Queries : public BoardTest, public ::testing::WithParamInterface<BadQuery> {};

TEST_P(Queries, RefusedInOneLine)
{
    start();
    auto r = client->Get(GetParam().path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, GetParam().status) << r->body;
    // json_field gives an empty string when there is no such field, so the answer must carry an
    // error text as well as the status.
    EXPECT_NE(json_field(r->body, "error"), "") << r->body;
}

INSTANTIATE_TEST_SUITE_P(Board, Queries, ::testing::ValuesIn(BAD_QUERIES),
                         [](const ::testing::TestParamInfo<BadQuery>& p) { return std::string(p.param.name); });

}  // namespace
