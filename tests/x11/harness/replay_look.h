#pragma once
#include <initializer_list>
#include <string>

#include "picture.h"

// What wobbleboom-replay draws over the game's picture, and how to compare pictures around it.
namespace replay_look {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// The label on the floor between the fuse and the right detonator.
constexpr Box LABEL = {370, 460, 220, 20};
// The timeline shown for a moment after each of the viewer's keys, its time line centred.
constexpr Box TIMELINE = {56, 272, 528, 56};
constexpr int TIMELINE_TEXT_Y = 280;
// The card at a replay's end, in the middle of the picture: its title and the score line.
constexpr Box END_CARD = {56, 208, 528, 64};
constexpr int END_TITLE_Y = 220;
constexpr int END_SCORE_Y = 244;

// Pixels that differ, outside the boxes skipped; -1 for pictures of different sizes.
int differing_pixels(const Picture& a, const Picture& b, std::initializer_list<Box> skip = {});

// The label right-aligned in its 9 cells ("   PAUSED").
std::string label(const Picture& p);
// The timeline's frame is up.
bool timeline_shown(const Picture& p);
// The timeline reads `time` ("0:03 / 0:28"): its digits in the game's yellow font, and the
// colon and slash drawn where they stand.
bool timeline_reads(const Picture& p, const std::string& time);

}  // namespace replay_look
