/*
 * Keeps the figures of the last 256 frames in a ring and gives JavaScript the address of the ring
 * and of a table of its field offsets. The table is built at compile time from ENTRIES, and the
 * build stops unless each entry appears exactly once.
 */
#include "web/web_frame_log.h"

#include <array>
#include <cstddef>

#include "web_seam.h"

namespace {

FrameLog frame_log;

struct Entry {
    seam::FrameLogEntry name;
    Sint32 value;
};
// Each of contract.js's frameLogLayout entries, by its name there.
constexpr Entry ENTRIES[] = {
    {seam::FRAME_LOG_SIZE, FrameLog::SIZE},
    {seam::FRAME_LOG_COUNT_AT, offsetof(FrameLog, count)},
    {seam::FRAME_LOG_FRAMES_AT, offsetof(FrameLog, frames)},
    {seam::FRAME_LOG_FRAME_BYTES, sizeof(FrameLog::Frame)},
    {seam::FRAME_LOG_WORK_AT, offsetof(FrameLog::Frame, work_ms)},
    {seam::FRAME_LOG_END_AT, offsetof(FrameLog::Frame, end_ms)},
    {seam::FRAME_LOG_FLIPS_AT, offsetof(FrameLog::Frame, flips)},
    {seam::FRAME_LOG_UPDATES_AT, offsetof(FrameLog::Frame, updates)},
};

constexpr bool each_entry_once()
{
    std::array<int, seam::FRAME_LOG_ENTRIES> times{};
    for (const Entry& entry : ENTRIES)
        ++times[entry.name];
    for (int t : times)
        if (t != 1)
            return false;
    return true;
}
static_assert(each_entry_once(), "the frame log's layout gives each entry of contract.js's frameLogLayout once");

// In the order contract.js reads them.
constexpr std::array<Sint32, seam::FRAME_LOG_ENTRIES> in_order()
{
    std::array<Sint32, seam::FRAME_LOG_ENTRIES> layout{};
    for (const Entry& entry : ENTRIES)
        layout[entry.name] = entry.value;
    return layout;
}
constexpr std::array<Sint32, seam::FRAME_LOG_ENTRIES> layout = in_order();

}  // namespace

// count is the total ever added, not a position: the 257th frame finds it at 256 and overwrites
// slot 0. As 256 divides the range of Uint32, the slots stay in order even when count wraps.
void frame_log_add(const FrameLog::Frame& frame) { frame_log.frames[frame_log.count++ % FrameLog::SIZE] = frame; }

extern "C" {
const FrameLog* web_frame_log() { return &frame_log; }
const Sint32* web_frame_log_layout() { return layout.data(); }
}
