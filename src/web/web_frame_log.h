#pragma once
#include <SDL.h>

#include "web_seam.h"

// The work of the last frames, for the page benchmark and the browser tests (web_frame_log):
// from a sleep's return to the next sleep, when each went to sleep (its picture shown) and what
// it showed. Their reader is contract.js's frameLog, at the offsets web_frame_log_layout gives.
struct FrameLog {
    static constexpr int SIZE = 256;
    seam::FrameLogCount count = 0;
    struct Frame {
        seam::FrameLogWork work_ms;
        seam::FrameLogEnd end_ms;
        seam::FrameLogFlips flips;
        seam::FrameLogUpdates updates;
    } frames[SIZE] = {};
};

void frame_log_add(const FrameLog::Frame& frame);

extern "C" {
const FrameLog* web_frame_log();
const Sint32* web_frame_log_layout();
}
