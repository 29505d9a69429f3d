/*
 * Turns what happens inside a running scene into counters and side effects that scenarios can read
 * or trigger. Update adds up what Input answers in each frame, VisitFields offers those counters
 * by name to the print, set and expect commands, and VisitMethods lists the methods the call
 * command may run. When the application quits, the frame count goes into PlayerPrefs, where it
 * outlives the run and can be read back.
 */
#include "RunnerProbe.h"

#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/input/Input.h"

GP_REGISTER(RunnerProbe)
GP_REGISTER(ProbeButton)

void RunnerProbe::VisitFields(FieldVisitor& f) {
    // The base class goes first so that its own fields are visited along with these.
    Super::VisitFields(f);
    f("count", count);
    f("speed", speed);
    f("label", label);
    f("offset", offset);
    f("mode", mode);
    f("flag", flag);
    f("target", target);
    f("panels", panels);
    f("items", items);
    f("updates", updates);
    f("keyDownFrames", keyDownFrames);
    f("keyUpFrames", keyUpFrames);
    f("keyHeldFrames", keyHeldFrames);
    f("fireDownFrames", fireDownFrames);
    f("fireUpFrames", fireUpFrames);
    f("fireHeldFrames", fireHeldFrames);
    f("mouseX", mouseX);
    f("vertical", vertical);
    f("jumpDownFrames", jumpDownFrames);
    f("jumpHeldFrames", jumpHeldFrames);
}

void RunnerProbe::VisitMethods(MethodTable<RunnerProbe>& m) {
    m("Bump", &RunnerProbe::Bump);
    m("AddCount", &RunnerProbe::AddCount);
    m("SetLabel", &RunnerProbe::SetLabel);
    m("SetSpeed", &RunnerProbe::SetSpeed);
    m("SetFlag", &RunnerProbe::SetFlag);
    m("Freeze", &RunnerProbe::Freeze);
    m("SetTimeScale", &RunnerProbe::SetTimeScale);
    m("Quit", &RunnerProbe::Quit);
    m("Fail", &RunnerProbe::Fail);
}

void RunnerProbe::Start() { Debug::Log("probe started on ", gameObject().name); }

void RunnerProbe::Update() {
    ++updates;
    // A bool adds 0 or 1, so each counter holds the number of frames in which the answer was true.
    keyDownFrames += Input::GetKeyDown(KeyCode::R);
    keyUpFrames += Input::GetKeyUp(KeyCode::R);
    keyHeldFrames += Input::GetKey(KeyCode::R);
    fireDownFrames += Input::GetButtonDown("Fire1");
    fireUpFrames += Input::GetButtonUp("Fire1");
    fireHeldFrames += Input::GetButton("Fire1");
    // Axes are overwritten and not summed, so a scenario sees the value of the last frame.
    mouseX = Input::GetAxis("Mouse X");
    vertical = Input::GetAxis("Vertical");
    jumpDownFrames += Input::GetButtonDown("Jump");
    jumpHeldFrames += Input::GetButton("Jump");
}

void RunnerProbe::OnApplicationQuit() { PlayerPrefs::SetInt("probe.updates", updates); }

void RunnerProbe::Freeze() { Time::timeScale = 0; }
void RunnerProbe::SetTimeScale(float v) { Time::timeScale = v; }
void RunnerProbe::Quit() { Application::Quit(); }
// Lets scenarios check that an exception thrown by a called method becomes an error on that line
// and does not end the run.
void RunnerProbe::Fail() { throw std::runtime_error("probe failure"); }
