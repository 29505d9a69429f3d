/*
 * Keeps one process-wide FrameStats, created on the first call to last().
 */
#include "platform/render/FrameStats.h"

FrameStats& FrameStats::last() {
    static FrameStats stats;
    return stats;
}
