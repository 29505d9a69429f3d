#pragma once
// What the last rendered frame cost: read by benchmarks and the debug overlay.
struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int instancedBatches = 0;   // instanced draws among drawCalls
    int renderers = 0;          // mesh renderers drawn
    float cpuMilliseconds = 0;  // time spent issuing the frame (not GPU time)

    static FrameStats& last();
};
