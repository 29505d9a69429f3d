/*
 * Turns presses into single actions with a pending flag and the number of the frame that last used
 * one.
 */
#include "player/PressLatch.h"

#include "platform/core/Time.h"

bool PressLatch::Take(bool downThisFrame) {
    if (pending) {
        pending = false;
        handledFrame = Time::frameCount;
        return true;
    }
    // Equal frame numbers mean this press was already used.
    if (downThisFrame && handledFrame != Time::frameCount) {
        handledFrame = Time::frameCount;
        return true;
    }
    return false;
}

void PressLatch::Keep(bool downThisFrame) {
    if (downThisFrame && handledFrame != Time::frameCount) {
        pending = true;
        handledFrame = Time::frameCount;
    }
}
