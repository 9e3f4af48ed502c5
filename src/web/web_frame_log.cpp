#include "web/web_frame_log.h"

#include <emscripten.h>

#include <cstddef>

namespace {

FrameLog frame_log;

// In the order contract.js reads them.
const Sint32 layout[] = {
    FrameLog::SIZE,
    offsetof(FrameLog, count),
    offsetof(FrameLog, frames),
    sizeof(FrameLog::Frame),
    offsetof(FrameLog::Frame, work_ms),
    offsetof(FrameLog::Frame, end_ms),
    offsetof(FrameLog::Frame, flips),
    offsetof(FrameLog::Frame, updates),
};

}  // namespace

void frame_log_add(const FrameLog::Frame& frame) { frame_log.frames[frame_log.count++ % FrameLog::SIZE] = frame; }

extern "C" {
EMSCRIPTEN_KEEPALIVE const FrameLog* web_frame_log() { return &frame_log; }
EMSCRIPTEN_KEEPALIVE const Sint32* web_frame_log_layout() { return layout; }
}
