#pragma once
// A short message shown over the game for a few seconds (the platform's toast): a dark rounded
// box near the bottom of the screen, over everything (overlay pass 160, above a full-screen ad),
// for 3 s of real time, fading out at the end. A new toast replaces the one showing. Each toast is
// also logged as "Toast: <text>".
#include <string>

namespace Toast {
void Show(const std::string& text);
// The message on screen now, empty when none (tests, scenarios).
std::string current();
}  // namespace Toast
