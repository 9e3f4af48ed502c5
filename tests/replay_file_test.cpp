// The replay file: what is written reads back the same, and anything else is refused in one line.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "harness/largest_allocation.h"
#include "harness/resealed.h"
#include "replay/replay_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The numbers are chosen for the tests that share this game. The frame count and the score both
// need three bytes in the file, which the test that overwrites the event count relies on to find
// its place. Events 8 and 9, the z key and the pointer at x 0, are changed by index in the refused
// bodies, so new events belong after them.
Replay sample()
{
    Replay r;
    r.seed = 0x9e3779b9u;
    r.frames = 70000;
    r.score = 123456;
    r.level = 20;
    r.end = GameEnd::QUIT;
    // Frames never go backwards here, and the last event falls on frame 70000, the last of the
    // game, so moving it one frame later is enough to have the file refused.
    r.events = {
        {1, ReplayEventKind::KEY_DOWN, SDLK_LEFT, 0},
        {1, ReplayEventKind::KEY_UP, SDLK_LEFT, 0},
        {31, ReplayEventKind::KEY_DOWN, SDLK_RIGHT, 0},
        {62, ReplayEventKind::KEY_UP, SDLK_RIGHT, 0},
        {62, ReplayEventKind::KEY_DOWN, SDLK_SPACE, 0},
        {63, ReplayEventKind::KEY_UP, SDLK_SPACE, 0},
        {100, ReplayEventKind::KEY_DOWN, SDLK_F4, KMOD_LALT},
        {100, ReplayEventKind::KEY_DOWN, SDLK_LEFT, KMOD_RALT},
        {101, ReplayEventKind::KEY_UP, SDLK_z, 0},
        {102, ReplayEventKind::MOTION, 0, 0},
        {102, ReplayEventKind::MOTION, 639, 0},
        {20000, ReplayEventKind::MOTION, 320, 0},
        {20000, ReplayEventKind::BUTTON_DOWN, SDL_BUTTON_LEFT, 0},
        {20001, ReplayEventKind::BUTTON_UP, SDL_BUTTON_WHEELDOWN, 0},
        {69999, ReplayEventKind::KEY_DOWN, SDLK_ESCAPE, 0},
        {70000, ReplayEventKind::QUIT, 0, 0},
    };
    // The reader wants exactly one check word for each full CHECKPOINT_FRAMES; one fewer or one
    // more is refused. The values only have to differ from their neighbours, and the cast keeps
    // the low 16 bits: i = 9 would give 71271 - 65536 = 5735.
    for (int i = 0; i < r.frames / CHECKPOINT_FRAMES; ++i)
        r.checkpoints.push_back(static_cast<std::uint16_t>(i * 7919));
    return r;
}

// Both checks are non-fatal, so the reason comes back to the caller even when one of them fails,
// and the caller can go on to compare its text.
std::string refusal(const Bytes& bytes)
{
    Replay r;
    std::string why;
    EXPECT_FALSE(decode_replay(bytes.data(), bytes.size(), r, why));
    EXPECT_EQ(why.find('\n'), std::string::npos) << "one line";
    return why;
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame)
{
    Replay original = sample();
    Bytes bytes = encode_replay(original);
    Replay read;
    std::string why;
    ASSERT_TRUE(decode_replay(bytes.data(), bytes.size(), read, why)) << why;
    EXPECT_EQ(read.seed, original.seed);
    EXPECT_EQ(read.frames, original.frames);
    EXPECT_EQ(read.score, original.score);
    EXPECT_EQ(read.level, original.level);
    EXPECT_EQ(read.end, original.end);
    EXPECT_EQ(read.events, original.events);
    EXPECT_EQ(read.checkpoints, original.checkpoints);
    // The score is also read straight from the bytes, without a decoded Replay, and has to agree
    // with the full reader.
    EXPECT_EQ(replay_file_score(bytes.data(), bytes.size()), 123456);
}

TEST(ReplayFile, CommonKeysTakeOneByteAnEvent)
{
    Replay r;
    r.frames = 10;
    for (int frame = 1; frame <= 10; ++frame)
        r.events.push_back({frame, ReplayEventKind::KEY_DOWN, SDLK_SPACE, 0});
    Replay empty;
    empty.frames = 10;
    // Header, check sum and the other fixed parts are the same size in both files, since a count
    // of 0 and one of 10 each take one byte. The difference is therefore the events alone: ten
    // events, ten bytes.
    EXPECT_EQ(encode_replay(r).size() - encode_replay(empty).size(), 10u);
}

TEST(ReplayFile, EveryShorterFileIsRefused)
{
    Bytes bytes = encode_replay(sample());
    // Sizes run from 0, the empty file, to one byte short of the whole, so cuts in the header, the
    // body and the check sum are all tried.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        refusal(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(size)));
    }
}

TEST(ReplayFile, EveryFlippedBitIsSeen)
{
    Bytes bytes = encode_replay(sample());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // The flips also reach the four bytes of the check sum itself, so damage there has to be
        // refused like damage to the body.
        for (int bit = 0; bit < 8; ++bit) {
            Bytes damaged = bytes;
            damaged[at] ^= static_cast<std::uint8_t>(1u << bit);
            Replay r;
            std::string why;
            ASSERT_FALSE(decode_replay(damaged.data(), damaged.size(), r, why)) << "byte " << at << " bit " << bit;
        }
    }
}

TEST(ReplayFile, FilesThatAreNoPlayableReplayAreNamedForWhatTheyAre)
{
    Bytes good = encode_replay(sample());
    Bytes other_rules = good;
    // Byte 9 holds the rules version and byte 8 the file format. The first is sealed again below
    // so that its check sum holds; the second is not, so the format has to be looked at before the
    // check sum for its own message to appear.
    other_rules[9] = RULES_VERSION + 1;
    Bytes other_format = good;
    other_format[8] = REPLAY_FORMAT + 1;
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    Bytes trailing = good;
    // The extra byte goes in before the four bytes of the check sum, so that after sealing it
    // counts as part of the body.
    trailing.insert(trailing.end() - 4, 0);
    const struct {
        const char* name;
        Bytes bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "not a replay"},
        {"a picture", png, "not a replay"},
        {"another rules version", resealed(other_rules),
         "played under another version of the game's rules (2; this one plays 1)"},
        {"another format", other_format, "saved by another version of the game (file format 2; this one reads 1)"},
        {"a changed byte", [&] { Bytes b = good; b[20] ^= 1; return b; }(), "changed or cut short since it was saved"},
        {"cut short", Bytes(good.begin(), good.end() - 5), "changed or cut short since it was saved"},
        {"a byte more inside", resealed(trailing), "changed since it was saved: what it holds is not a game"},
        {"too large", Bytes(MAX_REPLAY_BYTES + 1, 'W'), "too large"},
    };
    // The oversized case is filled with 'W' and has no valid start, yet must be called too large,
    // so the size has to be judged before the signature.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(refusal(c.bytes).find(c.says), std::string::npos) << refusal(c.bytes);
    }
}

// Files made to look whole, check sum and all, with a body that does not hold together.
TEST(ReplayFile, HostileBodiesAreRefused)
{
    // The change is made before encoding, so the check sum matches the bad value and the refusal
    // has to come from reading the body.
    auto with = [](auto change) {
        Replay r = sample();
        change(r);
        return encode_replay(r);
    };
    // Each case aims at one broken rule. For "no frames" the events and check words are cleared
    // too, as they would otherwise be refused on their own account. Levels 0 and 21 lie just
    // outside the accepted range, whose top, 20, the sample uses.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"an event after the last frame", with([](Replay& r) { r.events.back().frame = r.frames + 1; })},
        {"no frames", with([](Replay& r) { r.frames = 0; r.events.clear(); r.checkpoints.clear(); })},
        {"level 0", with([](Replay& r) { r.level = 0; })},
        {"level 21", with([](Replay& r) { r.level = 21; })},
        {"a key past SDL's last", with([](Replay& r) { r.events[8].code = SDLK_LAST; })},
        {"the pointer left of the screen", with([](Replay& r) { r.events[9].code = -1; })},
        {"a check word missing", with([](Replay& r) { r.checkpoints.pop_back(); })},
        {"a check word too many", with([](Replay& r) { r.checkpoints.push_back(1); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(refusal(c.bytes).find("what it holds is not a game"), std::string::npos);
    }
}

// Without check words, the body ends with the last event: a cut inside it leaves a file that holds
// together up to its last byte, sealed again, so only the reader's own end stops it.
TEST(ReplayFile, ABodyCutInsideItsLastEventIsRefused)
{
    const struct {
        const char* name;
        ReplayEvent last;
    } cases[] = {
        {"a key with its modifiers", {40, ReplayEventKind::KEY_DOWN, SDLK_F4, 0}},
        {"a key with a long symbol", {40, ReplayEventKind::KEY_UP, SDLK_LAST - 1, KMOD_LALT}},
        {"a pointer that stays", {40, ReplayEventKind::MOTION, 320, 0}},
        {"a pointer far across", {40, ReplayEventKind::MOTION, 20000, 0}},
        {"a button", {40, ReplayEventKind::BUTTON_DOWN, SDL_BUTTON_LEFT, 0}},
        {"a quit", {40, ReplayEventKind::QUIT, 0, 0}},
        {"a common key far from the last", {200, ReplayEventKind::KEY_DOWN, SDLK_SPACE, 0}},
    };
    for (const auto& c : cases) {
        Replay r;
        r.frames = 200;
        // The first event sits at frame 1, so the last one follows it by 39 frames, or by 199 in
        // the case of the common key far away.
        r.events = {{1, ReplayEventKind::KEY_DOWN, SDLK_LEFT, 0}, c.last};
        Replay without = r;
        without.events.pop_back();
        Bytes whole = encode_replay(r);
        // Encoding the game with and without the last event gives that event's size, as counts of
        // 1 and 2 both fit in one byte.
        std::size_t event_bytes = whole.size() - encode_replay(without).size();
        // With a single byte the loop below would not run at all and the case would pass untested.
        ASSERT_GE(event_bytes, 2u) << c.name;
        for (std::size_t cut = 1; cut < event_bytes; ++cut) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(cut) + " of its bytes cut");
            Bytes bytes = whole;
            // The bytes are taken from just before the check sum. An event of three bytes is cut
            // by one and then by two, so at least its first byte stays.
            bytes.erase(bytes.end() - 4 - static_cast<long>(cut), bytes.end() - 4);
            EXPECT_NE(refusal(resealed(bytes)).find("what it holds is not a game"), std::string::npos);
        }
    }
}

TEST(ReplayFile, AnEventCountBeyondTheFileIsRefusedUnread)
{
    Replay r = sample();
    Bytes bytes = encode_replay(r);
    // The count follows seed, frames (3 bytes), score (3 bytes), level and end.
    std::size_t count_at = 15 + 3 + 3 + 2;
    ASSERT_EQ(bytes[count_at], r.events.size());
    // 0x7f is the largest count that fits in one byte, so it claims 127 events instead of 16
    // without moving anything behind it.
    bytes[count_at] = 0x7f;
    EXPECT_NE(refusal(resealed(bytes)).find("what it holds is not a game"), std::string::npos);
}

// 15 bytes of header, one frame, score 0, level 1, the end and a count of 2^31 - 1, sealed: a
// reader that trusted the count would reserve 32 GiB for events that are not there.
TEST(ReplayFile, ACountOfTwoToTheThirtyFirstLessOneInATinyFileIsRefusedWithoutReservingRoom)
{
    Replay tiny;
    tiny.frames = 1;
    Bytes bytes = encode_replay(tiny);
    ASSERT_EQ(bytes[bytes.size() - 5], 0) << "the count, just before the check sum";
    bytes.erase(bytes.end() - 5);
    // Each byte carries seven bits, lowest first: four times 0xff gives 28 set bits and 0x07 three
    // more, 31 in all. The five bytes replace the single zero, taking the file from 24 bytes to
    // 28.
    bytes.insert(bytes.end() - 4, {0xff, 0xff, 0xff, 0xff, 0x07});
    ASSERT_EQ(bytes.size(), 24u + 4u) << "24 bytes and the check sum";
    // This call's result is dropped on purpose: it starts the measurement afresh, so that
    // allocations made while building the file do not count.
    largest_allocation_since_last_call();
    EXPECT_NE(refusal(resealed(bytes)).find("what it holds is not a game"), std::string::npos);
    // The limit leaves room for the small copy made by sealing and for the text of the refusal,
    // which are measured as well.
    EXPECT_LE(largest_allocation_since_last_call(), 256u) << "reserved for events the file cannot hold";
}

}  // namespace
