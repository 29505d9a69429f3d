/*
 * Turns device input into script lines that replay at the same frame. The input methods queue text
 * through Line; BeforeFrame, called ahead of the engine's frame, writes the queue out, while
 * frames without input are only counted until FlushQuiet writes them as one line. Open must
 * succeed first, as a closed recorder drops what it is given, and Close ends the file with the
 * state hash.
 */
#include "app/SessionRecorder.h"

#include <cstdio>

#include "app/StateHash.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"

namespace {
// Shortest text that reads back as the same float.
std::string Num(float v) {
    char buf[32];
    // Six digits are often enough: 0.1f stops at 0.1, while 1.0f/3 goes on to eight, 0.33333334.
    // Nine suffice for every finite float.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}
}  // namespace

bool SessionRecorder::Open(const std::string& path, std::string& error) {
    out_.open(path, std::ios::trunc);
    if (!out_) {
        error = "cannot write " + path;
        return false;
    }
    path_ = path;
    return true;
}

void SessionRecorder::WriteHeader(uint32_t seed, float frameSeconds, const std::string& firstScene) {
    if (!open()) return;
    out_ << "# A recorded session of Grayport. Replay it with:\n"
         << "#   grayport --headless --seed " << seed << " --fixed-dt " << Num(frameSeconds) << " --scene "
         << Quoted(firstScene) << " --script " << path_ << "\n"
         << "# (a fresh --data-dir replays a fresh install; the recording's own data directory replays "
            "its progress)\n";
}

void SessionRecorder::Line(const std::string& line) {
    if (open()) pending_.push_back(line);
}

void SessionRecorder::Focus(bool focused) { Line(std::string("focus ") + (focused ? "on" : "off")); }

void SessionRecorder::Key(KeyCode k, bool down) {
    Line(std::string("key ") + (down ? "down " : "up ") + KeyCodeName(k));
}
void SessionRecorder::ControllerButton(const std::string& name, bool down) {
    Line("pad button " + Quoted(name) + (down ? " down" : " up"));
}
void SessionRecorder::ControllerAxis(const std::string& name, float value) {
    Line("pad axis " + Quoted(name) + " " + Num(value));
}
void SessionRecorder::ControllerGone() { Line("pad gone"); }
void SessionRecorder::MouseMotion(float dx, float dy) {
    // A motion of zero is dropped, so it doesn't break up a run of quiet frames.
    if (dx != 0 || dy != 0) Line("look " + Num(dx) + " " + Num(dy));
}
void SessionRecorder::Wheel(float notches) { Line("wheel " + Num(notches)); }
void SessionRecorder::AllReleased() { Line("release all"); }

void SessionRecorder::FlushQuiet() {
    if (quietFrames_ > 0) out_ << "frames " << quietFrames_ << "\n";
    quietFrames_ = 0;
}

void SessionRecorder::BeforeFrame() {
    if (!open()) return;
    const Vector3 p = Input::mousePosition();
    if (p.x != pointer_.x || p.y != pointer_.y) {
        pointer_ = p;
        // Goes ahead of the queued lines so that a button pressed in this frame replays at the new
        // pointer position.
        pending_.insert(pending_.begin(), "mouse " + Num(p.x) + " " + Num(p.y));
    }
    if (!pending_.empty()) {
        // The frames already counted must run before this input takes effect. With lines on frames
        // 1 and 4 only, frame 4 writes "frames 3", then its own lines, and the count restarts at
        // 1.
        FlushQuiet();
        for (const std::string& l : pending_) out_ << l << "\n";
        pending_.clear();
    }
    ++quietFrames_;  // this frame runs after its lines
}

void SessionRecorder::Close() {
    if (!open()) return;
    FlushQuiet();
    for (const std::string& l : pending_) out_ << l << "\n";  // input after the last frame
    pending_.clear();
    const std::string hash = StateHashText();
    out_ << "# the recorded run ended with hash " << hash << "\nprint hash\n";
    // After this open() is false, so later input and a second Close do nothing.
    out_.close();
    Debug::Log("recorded the session in ", path_, " (it ends with hash ", hash, ")");
}
