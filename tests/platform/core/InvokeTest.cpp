// Delayed calls: Invoke, InvokeRepeating, CancelInvoke, IsInvoking, by name through the method table.
#include <gtest/gtest.h>

#include <stdexcept>

#include "CoreTestSupport.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "support/ExpectErrors.h"

using Lines = std::vector<std::string>;

// Exercises delayed calls by queuing them on a behaviour, advancing the frame scope and comparing
// what the calls wrote to the shared CallLog. InvTarget supplies both kinds of call: methods
// looked up by the names that VisitMethods registers, and callbacks handed over with a name of
// their own. Queuing runs nothing at once, not even with a zero delay, so a test can still cancel
// calls, change the time scale or destroy the target before it advances time. Due calls run in the
// order they were queued, and time is game time, so a zero time scale holds them.
class InvTarget : public Behaviour {
    GP_OBJECT(InvTarget, Behaviour)
public:
    void Shoot() { CallLog::Add("Shoot@" + std::to_string(Time::frameCount)); }
    void Reload(int n) { CallLog::Add("Reload" + std::to_string(n)); }
    // Logs on both sides of the co_await, so the log shows how far the routine got and in which
    // frame.
    Routine Burst() {
        CallLog::Add("Burst.begin");
        co_await NextFrame{};
        CallLog::Add("Burst.end");
    }
    // These strings are the names that Invoke looks up. A name that is not listed here is reported
    // as an error instead of being queued.
    static void VisitMethods(MethodTable<InvTarget>& m) {
        m("Shoot", &InvTarget::Shoot);
        m("Reload", &InvTarget::Reload);
        m("Burst", &InvTarget::Burst);
    }
    // A queued call that records the game time it ran at.
    void Mark(const std::string& name, float delay) {
        // The name is captured by value because the callback runs frames after Mark has returned,
        // when the caller's string may be gone.
        Invoke(name, delay, [name] { CallLog::Add(name); });
    }
};
GP_REGISTER(InvTarget)

namespace {

class InvokeTest : public CoreTest {
protected:
    InvTarget* Make(const std::string& name = "T") {
        return GameObject::Create(name)->AddComponent<InvTarget>();
    }
};

TEST_F(InvokeTest, SameNameQueuesTwice) {
    InvTarget* t = Make();
    t->Mark("Fire", 0.1f);
    t->Mark("Fire", 0.3f);
    // 0.2 s lies between the two delays, so the 0.1 s call has run and the 0.3 s call is still
    // queued under the same name.
    scope.Seconds(0.2f);
    EXPECT_EQ(CallLog::lines(), (Lines{"Fire"}));
    EXPECT_TRUE(t->IsInvoking("Fire")) << "the second call is still queued";
    // Brings the total to 0.4 s, past the second delay.
    scope.Seconds(0.2f);
    EXPECT_EQ(CallLog::lines(), (Lines{"Fire", "Fire"}));
    EXPECT_FALSE(t->IsInvoking("Fire"));
    EXPECT_FALSE(t->IsInvoking());
}

TEST_F(InvokeTest, DueCallsRunInTheOrderTheyWereMade) {
    InvTarget* a = Make("A");
    InvTarget* b = Make("B");
    a->Mark("first", 0.05f);
    b->Mark("second", 0.01f);
    a->Mark("third", 0.03f);
    // One long frame makes all three calls due at once. They run as queued, across both
    // behaviours, and not by due time, which would give second, third, first.
    scope.Frames(1, 0.1f);
    EXPECT_EQ(CallLog::lines(), (Lines{"first", "second", "third"}));
}

TEST_F(InvokeTest, RunsAfterItsDelayInGameTime) {
    InvTarget* t = Make();
    float ranAt = -1;
    t->Invoke("x", 0.5f, [&] { ranAt = Time::time; });
    // At half speed a 1/60 s frame adds 1/120 s of game time, so the 0.5 s delay takes 60 frames
    // instead of 30.
    Time::timeScale = 0.5f;
    scope.Frames(59, 1.0f / 60);  // 0.49 s of game time
    EXPECT_LT(ranAt, 0);
    // The call is due on the 60th frame, and the 61st leaves room for rounding in the summed time.
    // The tolerance below is one frame of game time plus a little float error.
    scope.Frames(2, 1.0f / 60);
    EXPECT_NEAR(ranAt, 0.5f, 1.0f / 120 + 1e-4f);
}

struct CancelCase {
    friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // Receives both behaviours, so a case can cancel on either one and show that the other keeps
    // its calls.
    std::function<void(InvTarget& a, InvTarget& other)> cancel;
    Lines expected;
};

class CancelInvokeTest : public InvokeTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelInvokeTest, CancelsOnlyWhatItNames) {
    InvTarget* a = Make("A");
    InvTarget* other = Make("O");
    // Captures just the pointer, which holds because every caller passes a string literal that
    // outlives the queued callback.
    auto say = [](const char* what) { return [what] { CallLog::Add(what); }; };
    a->Invoke("x", 0.1f, say("A.x1"));
    a->Invoke("y", 0.1f, say("A.y"));
    a->Invoke("x", 0.2f, say("A.x2"));
    other->Invoke("x", 0.1f, say("O.x"));
    // Queued last but due first: with no delay it runs in an earlier frame than the 0.1 s calls.
    // Queue order decides just among calls that fall due in the same frame.
    a->Invoke("x", 0.0f, say("A.x0"));
    // No frame has run yet, so even the zero-delay call is still in the queue and can be
    // cancelled.
    GetParam().cancel(*a, *other);
    // Well past the longest delay of 0.2 s, so a line absent from the log means a cancelled call
    // and not a pending one.
    scope.Seconds(0.5f);
    EXPECT_EQ(CallLog::lines(), GetParam().expected);
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Invoke, CancelInvokeTest,
                         ::testing::Values(CancelCase{"Nothing",
                                                      [](InvTarget&, InvTarget&) {},
                                                      {"A.x0", "A.x1", "A.y", "O.x", "A.x2"}},
                                           CancelCase{"ByNameCancelsEveryCallOfThatName",
                                                      [](InvTarget& a, InvTarget&) { a.CancelInvoke("x"); },
                                                      {"A.y", "O.x"}},
                                           CancelCase{"ByNameLeavesOtherBehavioursAlone",
                                                      [](InvTarget&, InvTarget& o) { o.CancelInvoke("x"); },
                                                      {"A.x0", "A.x1", "A.y", "A.x2"}},
                                           CancelCase{"AllCancelsEveryCallOfThisBehaviour",
                                                      [](InvTarget& a, InvTarget&) { a.CancelInvoke(); },
                                                      {"O.x"}},
                                           CancelCase{"UnknownNameCancelsNothing",
                                                      [](InvTarget& a, InvTarget&) { a.CancelInvoke("zzz"); },
                                                      {"A.x0", "A.x1", "A.y", "O.x", "A.x2"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SurviveCase {
    friend void PrintTo(const SurviveCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::function<void(InvTarget&)> act;
    bool runs;
};

class InvokeSurvivalTest : public InvokeTest, public ::testing::WithParamInterface<SurviveCase> {};

TEST_P(InvokeSurvivalTest, CallRunsUnlessTheBehaviourIsGone) {
    InvTarget* t = Make();
    t->Mark("late", 0.2f);
    scope.Frames(2);
    // The call is still queued here. The destroying cases merely request destruction, which takes
    // effect at the end of the next frame, before the 0.2 s are up.
    GetParam().act(*t);
    scope.Seconds(0.5f);
    EXPECT_EQ(CallLog::lines().size(), GetParam().runs ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Invoke, InvokeSurvivalTest,
    ::testing::Values(
        SurviveCase{"SurvivesDisabling", [](InvTarget& t) { t.SetEnabled(false); }, true},
        SurviveCase{"SurvivesDeactivating", [](InvTarget& t) { t.gameObject().SetActive(false); }, true},
        SurviveCase{"SurvivesDeactivatingTheParent",
                    [](InvTarget& t) {
                        // The target's own active flag stays set; it becomes inactive through its
                        // parent alone.
                        GameObject* p = GameObject::Create("P");
                        t.transform().SetParent(&p->transform());
                        p->SetActive(false);
                    },
                    true},
        SurviveCase{"DiesWithTheBehaviour", [](InvTarget& t) { Object::Destroy(&t); }, false},
        SurviveCase{"DiesWithItsObject", [](InvTarget& t) { Object::Destroy(&t.gameObject()); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InvokeTest, IsHeldWhileTheTimeScaleIsZero) {
    InvTarget* t = Make();
    // Even a call with no delay has to wait for game time to move, so it is held along with the
    // other one.
    t->Mark("now", 0.0f);
    t->Mark("soon", 0.1f);
    Time::timeScale = 0;
    scope.Frames(120);
    EXPECT_TRUE(CallLog::lines().empty());
    EXPECT_TRUE(t->IsInvoking("soon"));
    Time::timeScale = 1;
    scope.Seconds(0.15f);
    EXPECT_EQ(CallLog::lines(), (Lines{"now", "soon"}));
}

TEST_F(InvokeTest, RepeatingRunsAtFirstThenEveryPeriodUntilCancelled) {
    InvTarget* t = Make();
    std::vector<float> times;
    t->InvokeRepeating("tick", 0.1f, 0.25f, [&] {
        times.push_back(Time::time);
        // Cancels the repeating call from inside its own callback, so the queue must not put the
        // entry back once the callback returns.
        if (times.size() == 4) t->CancelInvoke("tick");
    });
    // Two seconds would fit eight ticks, from 0.1 s to 1.85 s, so a count of exactly four shows
    // that the cancel worked.
    scope.Seconds(2.0f, 0.01f);
    ASSERT_EQ(times.size(), 4u);
    const float expected[] = {0.1f, 0.35f, 0.6f, 0.85f};
    // Tick i is due at 0.1 + i * 0.25 s and runs in the first frame at or after that, hence a
    // tolerance of one 0.01 s frame plus rounding.
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(times[i], expected[i], 0.0101f) << i;
    EXPECT_FALSE(t->IsInvoking("tick"));
}

TEST_F(InvokeTest, RepeatingIsReportedAsInvokingBetweenCalls) {
    InvTarget* t = Make();
    t->InvokeRepeating("tick", 0.0f, 0.1f, [] {});
    scope.Seconds(0.5f);
    EXPECT_TRUE(t->IsInvoking("tick"));
    t->CancelInvoke();
    EXPECT_FALSE(t->IsInvoking());
}

TEST_F(InvokeTest, ByNameCallsTheMethodFromTheMethodTable) {
    InvTarget* t = Make();
    // Without a callback the name is looked up in the method table.
    t->Invoke("Shoot", 0.1f);
    EXPECT_TRUE(t->IsInvoking("Shoot"));
    scope.Seconds(0.2f);
    ASSERT_EQ(CallLog::With("Shoot@").size(), 1u);
    CallLog::Clear();
    t->InvokeRepeating("Shoot", 0.0f, 0.1f);
    // Runs fall due at 0, 0.1, 0.2 and 0.3 s; the fifth, at 0.4 s, is out of reach.
    scope.Seconds(0.35f);
    EXPECT_EQ(CallLog::With("Shoot@").size(), 4u);
}

TEST_F(InvokeTest, ByNameStartsARoutineMethodAsARoutine) {
    InvTarget* t = Make();
    t->Invoke("Burst", 0.0f);
    // The routine starts during this frame and stops at its co_await. It must not resume in the
    // same frame, although NextFrame waits are served after delayed calls.
    scope.Frames(1);
    EXPECT_EQ(CallLog::lines(), (Lines{"Burst.begin"}));
    scope.Frames(1);
    EXPECT_EQ(CallLog::lines(), (Lines{"Burst.begin", "Burst.end"}));
}

TEST_F(InvokeTest, ByUnknownNameIsAnErrorAndQueuesNothing) {
    ExpectErrors expected{"has no method 'Shot'"};
    LogCapture log;
    InvTarget* t = Make("Gun");
    t->Invoke("Shot", 0.1f);
    // Checked before any frame has run: the error is raised by Invoke itself, not when the call
    // would have been due.
    EXPECT_FALSE(t->IsInvoking());
    // Stops the test when nothing was logged, because the next check reads the first log line for
    // its message.
    ASSERT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Has("InvTarget")) << log.lines()[0].text;
    EXPECT_TRUE(log.Has("'Gun'"));
    EXPECT_TRUE(log.Has("'Shot'"));
}

TEST_F(InvokeTest, AThrowingCallIsLoggedAndTheOthersStillRun) {
    ExpectErrors expected{"jammed"};
    LogCapture log;
    InvTarget* t = Make("Gun");
    // With a callback given, the name needs no entry in the method table; it still labels the call
    // in the error as InvTarget.Jam.
    t->Invoke("Jam", 0.0f, [] { throw std::runtime_error("jammed"); });
    // Due in the same frame and queued after the throwing call, so it runs just if the exception
    // is caught for each call separately.
    t->Mark("after", 0.0f);
    scope.Frames(1);
    EXPECT_EQ(CallLog::lines(), (Lines{"after"}));
    ASSERT_EQ(log.ErrorCount(), 1);
    const std::string& line = log.lines()[0].text;
    EXPECT_NE(line.find("jammed"), std::string::npos);
    EXPECT_NE(line.find("InvTarget.Jam"), std::string::npos) << line;
    EXPECT_NE(line.find("'Gun'"), std::string::npos) << line;
}

TEST_F(InvokeTest, ACallQueuedByACallWaitsForItsOwnTime) {
    InvTarget* t = Make();
    t->Invoke("outer", 0.0f, [t] {
        CallLog::Add("outer@" + std::to_string(Time::frameCount));
        // Queued while the queue is being worked through. It has to wait for the next frame even
        // with no delay, or a call that requeues itself would keep one frame going forever.
        t->Invoke("inner", 0.0f, [] { CallLog::Add("inner@" + std::to_string(Time::frameCount)); });
    });
    scope.Frames(3);
    EXPECT_EQ(CallLog::lines(), (Lines{"outer@1", "inner@2"}));
}

}  // namespace
