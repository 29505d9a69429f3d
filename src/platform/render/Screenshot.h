#pragma once
// Screenshots: draws the state the last frame left (cameras, UI, OnGUI) into an off-screen target
// of Screen::width x Screen::height on the headless context and writes it as PNG. Nothing in the
// game advances: a screenshot in the middle of a scenario does not change the run.
#include <string>
#include <vector>

class Screenshot {
public:
    static bool Capture(const std::string& path, std::string& error);
    // Writes the frame just drawn to the current output (the window), without drawing again.
    static bool WriteCurrentFrame(const std::string& path, std::string& error);
    // The same frame as RGBA8 rows, top row first (tests read pixels from it).
    static bool CapturePixels(std::vector<unsigned char>& rgba, int& width, int& height, std::string& error);
};
