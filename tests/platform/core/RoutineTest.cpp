// Routines on C++20 coroutines: waits, nesting, stopping, failures.
#include <gtest/gtest.h>

#include <stdexcept>

#include "CoreTestSupport.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "support/ExpectErrors.h"

using Lines = std::vector<std::string>;

// Host for the routines under test. It logs each per-frame hook with the frame number, so the log
// shows where in a frame a routine resumed. These lines contain neither a dot nor a space, which
// lets the tests filter them out.
class RtHost : public Behaviour {
    GP_OBJECT(RtHost, Behaviour)
public:
    void Update() override { CallLog::Add("Update@" + std::to_string(Time::frameCount)); }
    void LateUpdate() override { CallLog::Add("LateUpdate@" + std::to_string(Time::frameCount)); }
    void FixedUpdate() override { CallLog::Add("FixedUpdate@" + std::to_string(Time::frameCount)); }
};
GP_REGISTER(RtHost)

namespace {

std::string At(const std::string& what) { return what + "@" + std::to_string(Time::frameCount); }

Routine Frames3() {
    CallLog::Add(At("f3.begin"));
    for (int i = 0; i < 3; ++i) {
        co_await NextFrame{};
        CallLog::Add(At("f3.next"));
    }
}

// One entry in times means the routine is still waiting, two that it has resumed. The vector
// belongs to the caller and has to outlive the wait.
Routine WaitSeconds(float s, std::vector<float>* times) {
    times->push_back(Time::time);
    co_await Seconds{s};
    times->push_back(Time::time);
}

Routine Leaf(const char* name) {
    CallLog::Add(std::string(name) + ".begin");
    co_await NextFrame{};
    CallLog::Add(At(std::string(name) + ".end"));
}

Routine Middle() {
    CallLog::Add("middle.begin");
    co_await Leaf("leaf1");
    co_await Leaf("leaf2");
    CallLog::Add(At("middle.end"));
}

Routine Outer() {
    CallLog::Add("outer.begin");
    co_await Middle();
    CallLog::Add(At("outer.end"));
}

Routine Forever(const char* name) {
    while (true) {
        co_await NextFrame{};
        CallLog::Add(name);
    }
}

Routine ThrowAfterWait() {
    co_await NextFrame{};
    CallLog::Add("before throw");
    throw std::runtime_error("routine broke");
}

Routine ThrowNow() {
    CallLog::Add("throw now");
    throw std::runtime_error("broke at once");
    // Never reached, but it makes this function a coroutine. Without it, the throw would happen in
    // the plain call to ThrowNow, before any routine existed to fail.
    co_return;
}

Routine OuterOfThrowing() {
    co_await ThrowAfterWait();
    CallLog::Add("outer continued");  // must not run
}

Routine CatchingOuter() {
    try {
        co_await ThrowAfterWait();
    } catch (const std::runtime_error& e) {
        CallLog::Add(std::string("caught ") + e.what());
    }
    // Outside the handler because C++ does not allow co_await inside a catch block; it also shows
    // that the routine can wait again after catching.
    co_await NextFrame{};
    CallLog::Add("caught and went on");
}

Routine MissingRefRoutine() {
    co_await NextFrame{};
    Ref<GameObject> none;
    none->SetActive(true);
}

class RoutineTest : public CoreTest {
protected:
    RtHost* Make(const std::string& name = "H") { return GameObject::Create(name)->AddComponent<RtHost>(); }
};

TEST_F(RoutineTest, RunsToItsFirstWaitWhenStartedThenOncePerFrame) {
    RtHost* h = Make();
    scope.Frames(1, 0.01f);
    CallLog::Clear();
    RoutineHandle handle = h->StartCoroutine(Frames3());
    EXPECT_TRUE(handle);
    EXPECT_EQ(CallLog::lines(), (Lines{"f3.begin@1"}));
    // Three waits need three frames; the fourth shows that nothing more is logged once the routine
    // has ended.
    scope.Frames(4, 0.01f);
    EXPECT_EQ(CallLog::With("f3."), (Lines{"f3.begin@1", "f3.next@2", "f3.next@3", "f3.next@4"}));
    // After Update, before LateUpdate.
    auto lines = CallLog::lines();
    auto pos = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) - lines.begin(); };
    EXPECT_LT(pos("Update@3"), pos("f3.next@3"));
    EXPECT_LT(pos("f3.next@3"), pos("LateUpdate@3"));
}

TEST_F(RoutineTest, FinishingAtOnceGivesAnEmptyHandle) {
    RtHost* h = Make();
    RoutineHandle handle = h->StartCoroutine([]() -> Routine {
        CallLog::Add("done");
        co_return;
    }());
    EXPECT_FALSE(handle);
    EXPECT_EQ(CallLog::lines(), (Lines{"done"}));
}

struct SecondsCase {
    friend void PrintTo(const SecondsCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    float wait, timeScale, realDelta;
    int minFrames, maxFrames;  // frames until it resumes
};

class RoutineSecondsTest : public RoutineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(RoutineSecondsTest, WaitsInGameTime) {
    const SecondsCase& c = GetParam();
    RtHost* h = Make();
    std::vector<float> times;
    Time::timeScale = c.timeScale;
    h->StartCoroutine(WaitSeconds(c.wait, &times));
    int frames = 0;
    // The cap keeps a routine that fails to resume from hanging the test; the assertion after the
    // loop then reports it.
    while (times.size() < 2 && frames < 1000) {
        scope.Frames(1, c.realDelta);
        ++frames;
    }
    ASSERT_EQ(times.size(), 2u);
    EXPECT_GE(frames, c.minFrames);
    EXPECT_LE(frames, c.maxFrames);
    EXPECT_GE(times[1] - times[0] + 1e-5f, c.wait);
}

INSTANTIATE_TEST_SUITE_P(Routine, RoutineSecondsTest,
                         ::testing::Values(SecondsCase{"HalfASecond", 0.5f, 1, 0.1f, 5, 6},
                                           SecondsCase{"HalfSpeedTakesTwice", 0.5f, 0.5f, 0.1f, 10, 11},
                                           SecondsCase{"ZeroWaitsOneFrame", 0.0f, 1, 0.1f, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, SecondsAreHeldWhileTheTimeScaleIsZero) {
    RtHost* h = Make();
    std::vector<float> times;
    h->StartCoroutine(WaitSeconds(0.1f, &times));
    Time::timeScale = 0;
    scope.Frames(100);
    EXPECT_EQ(times.size(), 1u);
    Time::timeScale = 1;
    scope.Seconds(0.12f);
    EXPECT_EQ(times.size(), 2u);
}

TEST_F(RoutineTest, RealtimeSecondsIgnoreTheTimeScale) {
    RtHost* h = Make();
    bool done = false;
    // The address of done is passed as a parameter, not captured. Parameters are copied into the
    // coroutine's own frame, while captures stay in the lambda object, which is gone at the end of
    // this statement, before the routine resumes.
    h->StartCoroutine([](bool* d) -> Routine {
        co_await SecondsRealtime{0.1f};
        *d = true;
    }(&done));
    Time::timeScale = 0;
    // 4 * 0.02 is 0.08, short of 0.1; two more frames make 0.12. Testing on either side keeps the
    // result clear of rounding at exactly 0.1.
    scope.Frames(4, 0.02f);
    EXPECT_FALSE(done);
    scope.Frames(2, 0.02f);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    RtHost* h = Make();
    scope.Frames(1, 0.005f);
    // Invoke starts the routine from within frame 2, so the first EndOfFrame can still resume in
    // that same frame. The second is asked for at the end of the frame and has to wait for the end
    // of frame 3.
    h->Invoke("start", 0.0f, [h] {
        h->StartCoroutine([]() -> Routine {
            co_await EndOfFrame{};
            CallLog::Add(At("eof1"));
            co_await EndOfFrame{};
            CallLog::Add(At("eof2"));
        }());
    });
    CallLog::Clear();
    scope.Frames(2, 0.005f);
    EXPECT_EQ(CallLog::lines(),
              (Lines{"Update@2", "LateUpdate@2", "eof1@2", "Update@3", "LateUpdate@3", "eof2@3"}));
}

TEST_F(RoutineTest, FixedStepResumesAfterTheNextFixedUpdate) {
    RtHost* h = Make();
    scope.Frames(1, 0.02f);
    h->StartCoroutine([]() -> Routine {
        for (int i = 0; i < 2; ++i) {
            co_await FixedStep{};
            CallLog::Add(At("fixed"));
        }
    }());
    CallLog::Clear();
    scope.Frames(1, 0.01f);  // no fixed step in this frame
    scope.Frames(1, 0.01f);  // one
    scope.Frames(1, 0.04f);  // two
    // 0.01 + 0.01 completes one fixed step and 0.04 holds two. The routine resumes straight after
    // FixedUpdate, ahead of Update. In frame 4 it takes the first of the two steps for its second
    // and last wait, so the second step has no line from it.
    EXPECT_EQ(CallLog::lines(),
              (Lines{"Update@2", "LateUpdate@2", "FixedUpdate@3", "fixed@3", "Update@3", "LateUpdate@3",
                     "FixedUpdate@4", "fixed@4", "FixedUpdate@4", "Update@4", "LateUpdate@4"}));
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    RtHost* h = Make();
    int flag = 0;
    h->StartCoroutine([](int* f) -> Routine {
        // The condition copies the pointer out of the routine's frame, and the flag itself stays
        // with the test, so a change made between frames is seen at the next check.
        co_await WaitUntil([f] { return *f > 0; });
        CallLog::Add(At("until"));
    }(&flag));
    scope.Frames(3);
    EXPECT_TRUE(CallLog::With("until").empty());
    flag = 1;
    scope.Frames(1);
    EXPECT_EQ(CallLog::With("until"), (Lines{"until@4"}));
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirCaller) {
    RtHost* h = Make();
    scope.Frames(1, 0.01f);
    CallLog::Clear();
    h->StartCoroutine(Outer());
    EXPECT_EQ(CallLog::lines(), (Lines{"outer.begin", "middle.begin", "leaf1.begin"}));
    scope.Frames(3, 0.01f);
    // Awaiting a nested routine runs it at once to its first wait, and finishing one resumes its
    // caller in the same frame: leaf1 ends and leaf2 begins in frame 2, and the ends of leaf2,
    // middle and outer all fall in frame 3. The filter on a dot drops the host's hook lines.
    EXPECT_EQ(CallLog::With("."), (Lines{"outer.begin", "middle.begin", "leaf1.begin", "leaf1.end@2",
                                         "leaf2.begin", "leaf2.end@3", "middle.end@3", "outer.end@3"}));
}

TEST_F(RoutineTest, ARoutineCanStartAnother) {
    RtHost* h = Make();
    h->StartCoroutine([](RtHost* host) -> Routine {
        co_await NextFrame{};
        host->StartCoroutine(Frames3());
        CallLog::Add(At("starter.end"));
    }(h));
    scope.Frames(5, 0.01f);
    // Started before the first frame, the starter resumes in frame 1; the routine it starts
    // waits for the next frame from there.
    EXPECT_EQ(CallLog::With("f3."), (Lines{"f3.begin@1", "f3.next@2", "f3.next@3", "f3.next@4"}));
    EXPECT_EQ(CallLog::With("starter"), (Lines{"starter.end@1"}));
}

struct StopCase {
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::function<void(RtHost&, RoutineHandle a, EngineScope&)> stop;
    int aRuns, bRuns;  // lines of each routine after the stop, over 3 frames
};

class RoutineStopTest : public RoutineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStopTest, StopsWhatItShould) {
    RtHost* h = Make();
    RoutineHandle a = h->StartCoroutine(Forever("<a>"));
    h->StartCoroutine(Forever("<b>"));
    scope.Frames(1);
    CallLog::Clear();
    GetParam().stop(*h, a, scope);
    scope.Frames(3);
    EXPECT_EQ(static_cast<int>(CallLog::With("<a>").size()), GetParam().aRuns);
    EXPECT_EQ(static_cast<int>(CallLog::With("<b>").size()), GetParam().bRuns);
}

// The counts cover three frames after the stop: 3 means untouched, 0 stopped at once. Destroy
// gives 1 because destruction comes only after that frame's routines have run. Disabling the
// behaviour leaves its routines running, whereas deactivating its object ends them.
INSTANTIATE_TEST_SUITE_P(
    Routine, RoutineStopTest,
    ::testing::Values(StopCase{"StopCoroutineStopsOnlyThatOne",
                               [](RtHost& h, RoutineHandle a, EngineScope&) { h.StopCoroutine(a); }, 0, 3},
                      StopCase{"StopAllStopsEveryOneOfTheBehaviour",
                               [](RtHost& h, RoutineHandle, EngineScope&) { h.StopAllCoroutines(); }, 0, 0},
                      StopCase{"DeactivationStopsThemForGood",
                               [](RtHost& h, RoutineHandle, EngineScope& s) {
                                   // The object is active again before the three counted frames,
                                   // so counts of 0 show that the routines were dropped, not
                                   // paused.
                                   h.gameObject().SetActive(false);
                                   s.Frames(1);
                                   h.gameObject().SetActive(true);
                               },
                               0, 0},
                      StopCase{"DisablingTheBehaviourDoesNotStopThem",
                               [](RtHost& h, RoutineHandle, EngineScope&) { h.SetEnabled(false); }, 3, 3},
                      StopCase{"DestroyingTheBehaviourStopsThemAfterItsLastFrame",
                               [](RtHost& h, RoutineHandle, EngineScope&) { Object::Destroy(&h); }, 1, 1},
                      StopCase{"AnotherBehavioursStopAllLeavesThemAlone",
                               [](RtHost& h, RoutineHandle a, EngineScope&) {
                                   // Routines belong to the behaviour that started them, not to
                                   // the object: another behaviour on the same object can stop
                                   // neither all of them nor one by its handle.
                                   auto* other = h.gameObject().AddComponent<RtHost>();
                                   other->StopAllCoroutines();
                                   other->StopCoroutine(a);
                               },
                               3, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, ARoutineMayStopItself) {
    RtHost* h = Make();
    RoutineHandle self;
    // The routine gets the address of self because the handle exists only once StartCoroutine
    // returns. It may read *me only after its first wait, when the assignment has been done.
    self = h->StartCoroutine([](RtHost* host, RoutineHandle* me) -> Routine {
        co_await NextFrame{};
        CallLog::Add("once");
        host->StopCoroutine(*me);
        co_await NextFrame{};
        CallLog::Add("never");
    }(h, &self));
    scope.Frames(4);
    EXPECT_EQ(CallLog::With("once").size(), 1u);
    EXPECT_TRUE(CallLog::With("never").empty());
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsAnError) {
    ExpectErrors expected{"the object is inactive"};
    LogCapture log;
    RtHost* h = Make("Sleeper");
    h->gameObject().SetActive(false);
    // Calling Frames3 runs none of its body; the first line would come only from a successful
    // start, so an empty filter shows that the routine was refused before it began.
    RoutineHandle handle = h->StartCoroutine(Frames3());
    EXPECT_FALSE(handle);
    EXPECT_TRUE(CallLog::With("f3.").empty());
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Has("'Sleeper'"));
}

struct FailCase {
    friend void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::function<Routine()> make;
    Lines expected;
    const char* errorText;  // empty: no error expected
};

class RoutineFailureTest : public RoutineTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(RoutineFailureTest, IsLoggedAndEndsTheRoutine) {
    ExpectErrors expected(*GetParam().errorText ? Lines{GetParam().errorText} : Lines{});
    LogCapture log;
    RtHost* h = Make("Host");
    h->StartCoroutine(GetParam().make());
    scope.Frames(4);
    // The expected lines all contain a space and the host's hook lines do not, which makes the
    // space a filter for what the routine logged.
    EXPECT_EQ(CallLog::With(" "), GetParam().expected);
    const std::string text = GetParam().errorText;
    if (text.empty()) {
        EXPECT_EQ(log.ErrorCount(), 0);
        return;
    }
    ASSERT_EQ(log.ErrorCount(), 1);
    const std::string& line = log.lines()[0].text;
    EXPECT_NE(line.find(text), std::string::npos) << line;
    EXPECT_NE(line.find("RtHost"), std::string::npos) << line;
    EXPECT_NE(line.find("routine"), std::string::npos) << line;
    EXPECT_NE(line.find("'Host'"), std::string::npos) << line;
    EXPECT_EQ(CallLog::Starting("Update@"), 4u) << "the behaviour goes on";
}

// An exception in a nested routine passes through co_await into its caller, and if it is not
// caught there it gives one error, not one for each level. Caught, it gives none and the caller
// goes on.
INSTANTIATE_TEST_SUITE_P(
    Routine, RoutineFailureTest,
    ::testing::Values(FailCase{"AfterAWait", ThrowAfterWait, {"before throw"}, "routine broke"},
                      FailCase{"BeforeTheFirstWait", ThrowNow, {"throw now"}, "broke at once"},
                      FailCase{"InsideANestedRoutine", OuterOfThrowing, {"before throw"}, "routine broke"},
                      FailCase{"MissingReference", MissingRefRoutine, {}, "MissingReferenceError"},
                      FailCase{"CaughtByTheCaller",
                               CatchingOuter,
                               {"before throw", "caught routine broke", "caught and went on"},
                               ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
