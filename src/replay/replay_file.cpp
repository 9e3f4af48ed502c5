/*
 * Turns a finished game into a compact run of bytes and back. Encoding appends a fixed header, the
 * game's totals, its events and its check words, then a CRC over all of them; decoding tests size,
 * magic, format, CRC and rules version in that order before it reads the rest. Both directions
 * walk the events with the same running state, the last frame and the last pointer x, because an
 * event is stored by its distance from earlier ones. What one direction writes, the other must
 * read in the same order and width.
 */
#include "replay/replay_file.h"

#include <SDL.h>

#include <climits>
#include <cstring>

namespace {

const char MAGIC[8] = {'W', 'B', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr std::size_t HEADER_BYTES = 15;  // magic, format, rules version, seed
constexpr std::size_t CRC_BYTES = 4;
// Low enough that a frame inside the replay plus one more distance still fits an int in
// read_event.
constexpr int MAX_FRAMES = 1 << 28;  // about seven weeks of play
constexpr int START_X = 320;         // where pointer deltas start

// The event's kind and its frame's distance from the last event's share the first byte: three
// bits of kind, five of distance, 31 saying a varint of the rest follows. The common keys need
// nothing more.
enum Code : std::uint8_t {
    LEFT_DOWN,
    LEFT_UP,
    RIGHT_DOWN,
    RIGHT_UP,
    SPACE_DOWN,
    SPACE_UP,
    MOTION,  // a zigzag varint: x less the last motion's x
    OTHER,   // a byte of OtherKind, then its fields
};
enum OtherKind : std::uint8_t { OTHER_KEY_DOWN, OTHER_KEY_UP, OTHER_BUTTON_DOWN, OTHER_BUTTON_UP, OTHER_QUIT };
// The largest value five bits hold, so it cannot also stand for a plain distance: 31 itself is
// written as 31 and then a varint of 0.
constexpr int FAR = 31;

struct Common {
    ReplayEventKind kind;
    int sym;
    Code code;
};
// The rows keep the order of the first six codes, since read_event uses the code as an index here,
// while write_event searches by kind and key.
const Common COMMON[] = {
    {ReplayEventKind::KEY_DOWN, SDLK_LEFT, LEFT_DOWN},   {ReplayEventKind::KEY_UP, SDLK_LEFT, LEFT_UP},
    {ReplayEventKind::KEY_DOWN, SDLK_RIGHT, RIGHT_DOWN}, {ReplayEventKind::KEY_UP, SDLK_RIGHT, RIGHT_UP},
    {ReplayEventKind::KEY_DOWN, SDLK_SPACE, SPACE_DOWN}, {ReplayEventKind::KEY_UP, SDLK_SPACE, SPACE_UP},
};

}  // namespace

// The usual reflected CRC-32, worked bit by bit without a table. Empty input gives 0.
std::uint32_t replay_check_sum(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The mask is all ones when the bit shifted out is 1 and zero otherwise, which applies the
        // polynomial without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

namespace {

class Writer {
public:
    std::vector<std::uint8_t> bytes;
    void byte(unsigned value) { bytes.push_back(static_cast<std::uint8_t>(value)); }
    // Low byte first, whatever the machine's own order: 0x0102 in two bytes becomes 02 01.
    void word(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            byte((value >> (8 * i)) & 0xffu);
    }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes ac 02.
    void varint(std::uint32_t value)
    {
        while (value >= 0x80) {
            byte((value & 0x7fu) | 0x80u);
            value >>= 7;
        }
        byte(value);
    }
    // Folds the sign into the lowest bit so that small moves either way stay short: 3 becomes 6
    // and -3 becomes 5. Adding 1 before negating keeps the lowest int from overflowing.
    void zigzag(int value)
    {
        varint(value < 0 ? 2u * static_cast<std::uint32_t>(-(value + 1)) + 1u : 2u * static_cast<std::uint32_t>(value));
    }
};

// Reads forward through bytes it does not own. A failure sticks: callers may read several fields
// in a row and test `failed` once, before they use the result.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}
    bool failed = false;
    bool done() const { return at_ == end_; }
    std::size_t left() const { return static_cast<std::size_t>(end_ - at_); }
    unsigned byte()
    {
        // The 0 given past the end has no continuation bit, so a varint cut short stops here too.
        if (at_ == end_) {
            failed = true;
            return 0;
        }
        return *at_++;
    }
    std::uint32_t word(int count)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return value;
    }
    // At most five bytes, and nothing beyond 32 bits.
    std::uint32_t varint()
    {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            unsigned b = byte();
            // The fifth byte has room for only four more bits, 28 to 31; a larger one would
            // overflow or ask for a sixth byte.
            if (shift == 28 && b > 0x0f)
                failed = true;
            value |= static_cast<std::uint32_t>(b & 0x7fu) << shift;
            if (!(b & 0x80u))
                return value;
        }
        failed = true;
        return 0;
    }
    // A count or number that must lie in 0..limit.
    int bounded(std::uint32_t limit)
    {
        std::uint32_t value = varint();
        if (value > limit)
            failed = true;
        // Any earlier failure gives 0 as well, so a bad length is not passed on as a number.
        return failed ? 0 : static_cast<int>(value);
    }
    int zigzag()
    {
        std::uint32_t value = varint();
        return value & 1u ? -static_cast<int>(value >> 1) - 1 : static_cast<int>(value >> 1);
    }

private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

// `distance` must not be negative, so events have to come in frame order. A space press 3 frames
// on is the single byte 0x83 (4 << 5 | 3); 40 frames on it is 0x9f and then 9.
void write_event(Writer& out, const ReplayEvent& event, int distance, int& last_x)
{
    int near = distance < FAR ? distance : FAR;
    auto first = [&](unsigned code) {
        out.byte(code << 5 | static_cast<unsigned>(near));
        if (near == FAR)
            out.varint(static_cast<std::uint32_t>(distance - FAR));
    };
    // The short codes have no room for modifiers and read back with none, so a left arrow with a
    // modifier held takes the long form.
    if (event.mod == 0) {
        for (const Common& c : COMMON) {
            if (c.kind == event.kind && c.sym == event.code) {
                first(c.code);
                return;
            }
        }
    }
    switch (event.kind) {
    case ReplayEventKind::MOTION:
        first(MOTION);
        out.zigzag(event.code - last_x);
        // Only motions move this; keys and buttons in between leave the next delta's base alone.
        last_x = event.code;
        return;
    case ReplayEventKind::KEY_DOWN:
    case ReplayEventKind::KEY_UP:
        first(OTHER);
        out.byte(event.kind == ReplayEventKind::KEY_DOWN ? OTHER_KEY_DOWN : OTHER_KEY_UP);
        out.varint(static_cast<std::uint32_t>(event.code));
        out.varint(static_cast<std::uint32_t>(event.mod));
        return;
    case ReplayEventKind::BUTTON_DOWN:
    case ReplayEventKind::BUTTON_UP:
        first(OTHER);
        out.byte(event.kind == ReplayEventKind::BUTTON_DOWN ? OTHER_BUTTON_DOWN : OTHER_BUTTON_UP);
        out.byte(static_cast<unsigned>(event.code));
        return;
    case ReplayEventKind::QUIT:
        first(OTHER);
        out.byte(OTHER_QUIT);
        return;
    }
}

// Reads what follows an OTHER code into an event whose frame is already set. An unknown kind gives
// false; a number out of range shows only in the reader's `failed`, so the caller must test both.
bool read_other(Reader& in, ReplayEvent& event)
{
    unsigned kind = in.byte();
    switch (kind) {
    case OTHER_KEY_DOWN:
    case OTHER_KEY_UP:
        event.kind = kind == OTHER_KEY_DOWN ? ReplayEventKind::KEY_DOWN : ReplayEventKind::KEY_UP;
        event.code = in.bounded(SDLK_LAST - 1);
        event.mod = in.bounded(0xffff);
        return true;
    case OTHER_BUTTON_DOWN:
    case OTHER_BUTTON_UP:
        event.kind = kind == OTHER_BUTTON_DOWN ? ReplayEventKind::BUTTON_DOWN : ReplayEventKind::BUTTON_UP;
        event.code = static_cast<int>(in.byte());
        return true;
    case OTHER_QUIT:
        event.kind = ReplayEventKind::QUIT;
        return true;
    default:
        return false;
    }
}

bool read_event(Reader& in, ReplayEvent& event, int& frame, int& last_x)
{
    unsigned first = in.byte();
    int distance = static_cast<int>(first & 31u);
    if (distance == FAR)
        distance += in.bounded(MAX_FRAMES);
    frame += distance;
    // The defaults cover the fields a kind does not store, such as the modifiers of a common key.
    event = ReplayEvent{frame, ReplayEventKind::QUIT, 0, 0};
    unsigned code = first >> 5;
    if (code < OTHER && code != MOTION) {
        event.kind = COMMON[code].kind;
        event.code = COMMON[code].sym;
        return true;
    }
    if (code == MOTION) {
        event.kind = ReplayEventKind::MOTION;
        last_x += in.zigzag();
        event.code = last_x;
        return last_x >= 0 && last_x <= 0xffff;
    }
    return read_other(in, event);
}

bool starts_as_replay(const std::uint8_t* data, std::size_t size)
{
    return size >= HEADER_BYTES && std::memcmp(data, MAGIC, sizeof MAGIC) == 0;
}

}  // namespace

// Checks nothing itself: decode_replay refuses a game of no frames or a level outside 1 to 20.
std::vector<std::uint8_t> encode_replay(const Replay& replay)
{
    Writer out;
    for (char c : MAGIC)
        out.byte(static_cast<std::uint8_t>(c));
    out.byte(REPLAY_FORMAT);
    out.word(RULES_VERSION, 2);
    out.word(replay.seed, 4);
    out.varint(static_cast<std::uint32_t>(replay.frames));
    out.varint(static_cast<std::uint32_t>(replay.score));
    out.byte(static_cast<unsigned>(replay.level));
    out.byte(static_cast<unsigned>(replay.end));
    out.varint(static_cast<std::uint32_t>(replay.events.size()));
    // decode_replay must start from these same two values, or every first distance would be off.
    int frame = 1;
    int last_x = START_X;
    for (const ReplayEvent& event : replay.events) {
        write_event(out, event, event.frame - frame, last_x);
        frame = event.frame;
    }
    // No count is written, because the reader works it out from the frames; there must be exactly
    // one word for each full CHECKPOINT_FRAMES.
    for (std::uint16_t check : replay.checkpoints)
        out.word(check, 2);
    out.word(replay_check_sum(out.bytes.data(), out.bytes.size()), 4);
    return out.bytes;
}

// Builds the game in a local and moves it out last, so `replay` is untouched on failure.
bool decode_replay(const std::uint8_t* data, std::size_t size, Replay& replay, std::string& why)
{
    if (size > MAX_REPLAY_BYTES) {
        why = "too large to be a replay";
        return false;
    }
    if (!starts_as_replay(data, size)) {
        why = "not a replay";
        return false;
    }
    Reader in(data + sizeof MAGIC, size - sizeof MAGIC);
    unsigned format = in.byte();
    // Comes before the CRC so that a file in another format is reported as that and not as
    // damaged.
    if (format != REPLAY_FORMAT) {
        why = "saved by another version of the game (file format " + std::to_string(format) + "; this one reads " +
              std::to_string(REPLAY_FORMAT) + ")";
        return false;
    }
    if (size < HEADER_BYTES + CRC_BYTES ||
        Reader(data + size - CRC_BYTES, CRC_BYTES).word(4) != replay_check_sum(data, size - CRC_BYTES)) {
        why = "changed or cut short since it was saved";
        return false;
    }
    unsigned rules = in.word(2);
    if (rules != RULES_VERSION) {
        why = "played under another version of the game's rules (" + std::to_string(rules) + "; this one plays " +
              std::to_string(RULES_VERSION) + ")";
        return false;
    }
    // Starts at the seed, the header's last four bytes, and stops short of the CRC.
    Reader body(data + HEADER_BYTES - 4, size - HEADER_BYTES + 4 - CRC_BYTES);
    Replay r;
    r.seed = body.word(4);
    r.frames = body.bounded(MAX_FRAMES);
    r.score = body.bounded(INT_MAX);
    r.level = static_cast<int>(body.byte());
    unsigned end = body.byte();
    // An event takes at least one byte, so a count above the bytes left must be false; this also
    // bounds the reserve below.
    int count = body.bounded(static_cast<std::uint32_t>(body.left()));
    bool sound = !body.failed && r.frames > 0 && r.level >= 1 && r.level <= 20 && end <= 1;
    r.end = static_cast<GameEnd>(end);
    r.events.reserve(sound ? static_cast<std::size_t>(count) : 0);
    int frame = 1;
    int last_x = START_X;
    for (int i = 0; sound && i < count; ++i) {
        ReplayEvent event;
        sound = read_event(body, event, frame, last_x) && !body.failed && frame <= r.frames;
        r.events.push_back(event);
    }
    std::size_t checks = static_cast<std::size_t>(r.frames / CHECKPOINT_FRAMES);
    // 600 frames need two check words, so exactly four bytes must remain.
    sound = sound && body.left() == 2 * checks;
    for (std::size_t i = 0; sound && i < checks; ++i)
        r.checkpoints.push_back(static_cast<std::uint16_t>(body.word(2)));
    if (!sound || body.failed || !body.done()) {
        why = "changed since it was saved: what it holds is not a game";
        return false;
    }
    replay = std::move(r);
    return true;
}

// Skips the rules version and the events, so a game that can no longer be played still shows its
// score.
int replay_file_score(const std::uint8_t* data, std::size_t size)
{
    if (!starts_as_replay(data, size) || size < HEADER_BYTES + CRC_BYTES || data[sizeof MAGIC] != REPLAY_FORMAT ||
        Reader(data + size - CRC_BYTES, CRC_BYTES).word(4) != replay_check_sum(data, size - CRC_BYTES))
        return -1;
    Reader in(data + HEADER_BYTES, size - HEADER_BYTES);
    // The frame count is read only to get past it, as its length varies.
    in.bounded(MAX_FRAMES);
    int score = in.bounded(INT_MAX);
    return in.failed ? -1 : score;
}
