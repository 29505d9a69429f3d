#pragma once
// Writes a played session down as a scenario that replays it: every feed of the player's devices
// (keys, mouse buttons and motion, the wheel, controller buttons and sticks), the pointer's position
// and the window's focus, frame by frame, with runs of quiet frames as one `frames N`. The file
// starts with the command line that replays it (headless, the session's seed and first scene) and
// ends with `print hash`, which the replay prints equal to the hash the recorded run ended with
// (logged at the end of the recording): a player's bug report is a file that reproduces it.
//
// The recorded game runs on a fixed frame time, as headless runs do, so the same input gives the
// same game; a window shows it at the display's pace.
#include <fstream>
#include <string>
#include <vector>

#include "platform/input/DeviceInput.h"
#include "platform/math/Vector.h"

class SessionRecorder : public DeviceInputObserver {
public:
    // False (with `error`) when the file cannot be written.
    bool Open(const std::string& path, std::string& error);
    bool open() const { return out_.is_open(); }
    // The replay's command line, written as the first comment lines.
    void WriteHeader(uint32_t seed, float frameSeconds, const std::string& firstScene);

    // A line of input that a scenario already holds (a headless run's own script lines).
    void Line(const std::string& line);
    void Focus(bool focused);
    // Called once a frame just before the engine's frame: samples the pointer and ends the frame's lines.
    void BeforeFrame();
    // Writes what is left, the closing hash print, and logs the hash; the file is complete after it.
    void Close();

    void Key(KeyCode k, bool down) override;
    void ControllerButton(const std::string& name, bool down) override;
    void ControllerAxis(const std::string& name, float value) override;
    void ControllerGone() override;
    void MouseMotion(float dx, float dy) override;
    void Wheel(float notches) override;
    void AllReleased() override;

private:
    void FlushQuiet();

    std::ofstream out_;
    std::string path_;
    std::vector<std::string> pending_;  // this frame's lines so far
    long quietFrames_ = 0;              // frames run since the last written line
    Vector3 pointer_{-1e9f, -1e9f, 0};
};
