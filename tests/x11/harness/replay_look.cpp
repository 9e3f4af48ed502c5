/*
 * Checks screenshots for what the replay viewer draws over the game and compares pictures around
 * it, by counting pixels in fixed boxes and having look::read_text read the text cells.
 */
#include "replay_look.h"

#include "screen_reader.h"

namespace replay_look {

namespace {

constexpr Rgb FRAME_GREY = {160, 160, 160};

// The right and bottom edges are outside: LABEL covers x 370 to 589 and y 460 to 479.
bool inside(const Box& b, int x, int y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

}  // namespace

int differing_pixels(const Picture& a, const Picture& b, std::initializer_list<Box> skip)
{
    if (a.width() != b.width() || a.height() != b.height())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            bool skipped = false;
            for (const Box& box : skip)
                skipped |= inside(box, x, y);
            Rgb p = a.at(x, y), q = b.at(x, y);
            n += !skipped && (p.r != q.r || p.g != q.g || p.b != q.b);
        }
    return n;
}

std::string label(const Picture& p) { return look::read_text(p, LABEL.x + 2, LABEL.y + 2, 9, true, look::BLACK); }

bool timeline_shown(const Picture& p)
{
    return p.count_not(TIMELINE.x, TIMELINE.y, TIMELINE.w, 2, FRAME_GREY) == 0 &&
           p.count_not(TIMELINE.x, TIMELINE.y + TIMELINE.h - 2, TIMELINE.w, 2, FRAME_GREY) == 0;
}

bool timeline_reads(const Picture& p, const std::string& time)
{
    int n = static_cast<int>(time.size());
    int x0 = look::centred(n);
    std::string read = look::read_text(p, x0, TIMELINE_TEXT_Y, n, true, look::BLACK);
    for (int i = 0; i < n; ++i) {
        bool mark = time[static_cast<std::size_t>(i)] == ':' || time[static_cast<std::size_t>(i)] == '/';
        bool drawn = p.count_not(x0 + i * look::CELL, TIMELINE_TEXT_Y, look::CELL, look::LETTER_H, look::BLACK) > 0;
        // A colon or slash only needs some pixel in its cell that is not black, while the other
        // characters must be read exactly. In "0:03 / 0:28" these marks are cells 1, 5 and 8 of
        // 11.
        if (mark ? !drawn : read[static_cast<std::size_t>(i)] != time[static_cast<std::size_t>(i)])
            return false;
    }
    return true;
}

}  // namespace replay_look
