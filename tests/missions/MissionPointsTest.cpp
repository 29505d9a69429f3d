// The small points that end or time a level, and the hero's guide arrow, through real trigger
// contacts and frames.
#include <gtest/gtest.h>

#include <string>

#include "missions/ArrowManager.h"
#include "missions/GameSuccessPoint.h"
#include "missions/MegaRampFinishedPoint.h"
#include "missions/TimerCountDown.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "state/GlobalConstant.h"
#include "state/MissionsPort.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"

namespace {

using G = GlobalConstant;

// Builds a small scene per case, runs simulated time through `scope`, and reads the outcome from
// component fields and the static flags of `GlobalConstant`. The contact tests pair `MakePoint`
// with `Drive`: the point must exist before the car, which reaches it only as later frames run.
// The timer and arrow tests need no contact and attach their component directly. Where one test
// loops over a table, it clears the scene and resets the flags it depends on before each case,
// since static state outlives the objects.
class MissionPointsTest : public GameTest {
protected:
    MissionPointsTest() { Physics::gravity = Vector3::zero(); }

    // A trigger box at z = 10 carrying the behaviour under test.
    template <class T>
    T* MakePoint(const char* name) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition({0, 0.5f, 10});
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        // The depth of 1 m fills z from 9.5 to 10.5. A car box 1 m long therefore first touches it
        // when the car's centre reaches z = 9 and has left once the centre passes 11.
        box->size = {6, 3, 1};
        return go->AddComponent<T>();
    }

    // A body with that tag driving along z through the point at 10 m/s, starting at `z`.
    GameObject* Drive(const std::string& tag, float z = 5) {
        GameObject* car = GameObject::Create("Car " + tag);
        car->tag = tag;
        car->transform().SetPosition({0, 0.5f, z});
        auto* body = car->AddComponent<Rigidbody>();
        body->useGravity = false;
        car->AddComponent<BoxCollider>()->size = {1.8f, 1.0f, 1};
        // This frame is part of the elapsed time: with several cars, an earlier one is already
        // moving while the next is set up. From the default z = 5 the contact then comes 4 m
        // later, after about 0.4 s, well within the one second the callers wait.
        scope.Frames(1);
        body->velocity = {0, 0, 10};
        return car;
    }
};

TEST_F(MissionPointsTest, ASuccessPointSwitchesToItsCameraAndWinsOnlyForItsTag) {
    struct Case {
        const char* tag;
        bool withParticle;
        bool wins;
    } cases[] = {
        {"vehicle_collider", true, true},
        {"vehicle_collider", false, true},
        {"Player", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.withParticle ? " with effect" : " without effect"));
        // The cases share one test's world, so a finish point or car left from the previous case
        // could trigger again.
        Engine::Get().DestroyAll();
        G::isGameSuccess = false;
        auto* point = MakePoint<GameSuccessPoint>("Finish");
        GameObject* mainCamera = GameObject::Create("MainCamera");
        GameObject* pointCamera = GameObject::Create("PointCamera");
        // Starting inactive makes the later check meaningful: the camera can only be found active
        // if the contact switched it on. In the "Player" case both cameras must keep these
        // starting states.
        pointCamera->SetActive(false);
        point->MainCamera = mainCamera;
        point->PointCamera = pointCamera;
        GameObject* effect = nullptr;
        if (c.withParticle) {
            effect = GameObject::Create("Confetti");
            effect->SetActive(false);
            point->successPartcile = effect;
        }
        Drive(c.tag);
        scope.Seconds(1);
        EXPECT_EQ(G::isGameSuccess, c.wins);
        EXPECT_EQ(mainCamera->activeSelf(), !c.wins);
        EXPECT_EQ(pointCamera->activeSelf(), c.wins);
        if (effect) {
            EXPECT_EQ(effect->activeSelf(), c.wins);
        }
    }
}

TEST_F(MissionPointsTest, ASuccessPointWithoutItsCamerasStillWinsAndSaysWhatIsMissing) {
    // Declared before the contact so that it is in place when the message is raised. Neither
    // camera is set, yet the one message listed is about `MainCamera`.
    ExpectErrors missing{"GameSuccessPoint on 'Finish': MainCamera is not set"};
    MakePoint<GameSuccessPoint>("Finish");
    Drive("vehicle_collider");
    scope.Seconds(1);
    EXPECT_TRUE(G::isGameSuccess);
}

// Each contact makes its own delayed success 20 s later; a run lost meanwhile stays lost.
TEST_F(MissionPointsTest, TheRampFinishWinsTwentySecondsAfterEachContactUnlessTheRunIsOver) {
    struct Case {
        const char* what;
        int cars;
        float overAt;  // when the run is lost, seconds after the first contact; < 0: never
        bool wins;
    } cases[] = {
        {"one car", 1, -1, true},
        {"two cars: the second call changes nothing", 2, -1, true},
        {"lost before the call", 1, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Get().DestroyAll();
        G::isGameSuccess = G::isGameOver = false;
        auto* ramp = MakePoint<MegaRampFinishedPoint>("RampFinish");
        // The cars start at z = 8.5 and 7.0, so they touch the box after about 0.05 s and 0.2 s.
        // Their two delayed calls thus fall due at slightly different times.
        for (int i = 0; i < c.cars; ++i) Drive("vehicle_collider", 8.5f - i * 1.5f);
        scope.Seconds(0.3f);  // every car is through
        EXPECT_TRUE(ramp->IsInvoking("GameSuccess"));
        // It starts from z = 5 and crosses the box while the earlier calls are pending.
        Drive("Player");  // not its tag
        float elapsed = 0.3f;
        if (c.overAt >= 0) {
            scope.Seconds(c.overAt - elapsed);
            elapsed = c.overAt;
            G::isGameOver = true;
        }
        // Brings the clock to about 19.5 s after the first launch, whichever path was taken above:
        // 0.3 + 19.2 without a loss, 10 + 9.5 with one. The next 1.5 s reach about 21 s, past the
        // due time of both cars' calls.
        scope.Seconds(MegaRampFinishedPoint::kSuccessDelay - 0.5f - elapsed);
        EXPECT_FALSE(G::isGameSuccess) << "too early";
        scope.Seconds(1.5f);
        EXPECT_EQ(G::isGameSuccess, c.wins);
        // No call may remain pending, in the lost case too, where the flag alone could not tell a
        // call that is still to come from one that had no effect.
        EXPECT_FALSE(ramp->IsInvoking("GameSuccess"));
    }
}

// The time is rounded to whole seconds before it is split into minutes, so 119.5 becomes 120 and
// reads "02:00", not "01:60". Ties go to the even second: 0.5 gives 0, while 1.5 and 2.5 both give
// 2. Minutes are not wrapped into hours, hence "100:00" for 6000.
TEST(TimerCountDownFormat, RoundsHalvesToEvenAndCarriesSixtySeconds) {
    struct Case {
        float seconds;
        const char* label;
    } cases[] = {
        {0, "00:00"},    {125, "02:05"},   {59.6f, "01:00"},  {59.4f, "00:59"},
        {0.5f, "00:00"}, {1.5f, "00:02"},  {2.5f, "00:02"},   {119.5f, "02:00"},
        {600, "10:00"},  {6000, "100:00"}, {-0.2f, "-01:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimerCountDown::Format(c.seconds), c.label) << c.seconds << " s";
}

TEST_F(MissionPointsTest, TheTimerCountsTheLevelsTimeDownAndEndsTheRunOnce) {
    struct Case {
        float levelTime;
        int framesToOver;        // frames of 1/60 s until isGameOver
        const char* firstLabel;  // after the first frame ("3": as the scene wrote it)
        const char* lastLabel;
    } cases[] = {
        {0, 1, "3", "3"},
        {59.6f, 3577, "01:00", "00:00"},  // 59.6 s is 3576 frames; the next one sees it run out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelTime);
        Engine::Get().DestroyAll();
        G::isGameOver = false;
        // Set before the timer is created, as the level's time is the timer's input.
        G::totalTime = c.levelTime;
        GameObject* go = GameObject::Create("Timer");
        auto* label = go->AddComponent<Text>();
        label->text = "3";
        auto* timer = go->AddComponent<TimerCountDown>();
        timer->timerText = label;
        scope.Frames(1);
        EXPECT_EQ(label->text, c.firstLabel);
        // Counts the frame already run above, so a level time of 0 skips the loop and ends with 1.
        int frames = 1;
        // The cap of 4000 lies above the 3577 frames expected, and keeps a clock that never runs
        // out from looping forever.
        for (; !G::isGameOver && frames < 4000; ++frames) {
            // After 3540 frames 59 s have gone and 0.6 s of the 59.6 remain, which rounds up to
            // "00:01". The zero-time case never gets here.
            if (frames == 60 * 59) {
                EXPECT_EQ(label->text, "00:01");
            }
            scope.Frames(1);
        }
        // One frame of slack allows for rounding in the float time.
        EXPECT_NEAR(frames, c.framesToOver, 1);
        EXPECT_TRUE(timer->timeOut);
        EXPECT_EQ(label->text, c.lastLabel);
        G::isGameOver = false;  // a run restarted by hand is not ended again by the same clock
        scope.Frames(3);
        EXPECT_FALSE(G::isGameOver);
    }
}

// The speed is in radians per second. At 200, one frame of 1/60 s allows about 3.3 rad (191
// degrees), more than the 90 needed, so the arrow arrives at once. At 60 degrees a second the same
// frame allows just 1 degree. In mode 3 it does not turn, and the component ends up disabled.
TEST_F(MissionPointsTest, TheArrowTurnsTowardItsTargetAtMostItsSpeedAndRestsInFreeCashMode) {
    struct Case {
        const char* what;
        int mode;
        float speed;
        float turnedDegrees;  // after one frame, from +z toward +x
        bool enabledAfter;
    } cases[] = {
        {"fast: it snaps", 6, 200, 90, true},
        {"slow: 60 degrees a second", 6, 60 * 3.14159265f / 180, 1, true},
        {"free-cash mode", 3, 200, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Get().DestroyAll();
        G::Mode = c.mode;
        GameObject* hero = GameObject::Create("Hero");
        GameObject* model = GameObject::Create("ArrowModel");
        model->transform().SetParent(&hero->transform());
        auto* arrow = hero->AddComponent<ArrowManager>();
        arrow->arrow = model;
        arrow->speed = c.speed;
        GameObject* point = GameObject::Create("Point");
        // With the hero left at the origin, this lies straight along +x, 90 degrees from the
        // model's initial +z.
        point->transform().SetPosition({30, 0, 0});
        // The bootstrap finds and aims it through the port.
        Behaviour* found = MissionsPort::ArrowOn(*hero);
        // An assertion that stops the test, because `found` is dereferenced next.
        ASSERT_EQ(found, arrow);
        MissionsPort::SetArrowTarget(*found, &point->transform());
        EXPECT_EQ(arrow->target.get(), &point->transform());
        scope.Frames(1);
        const float turned = Vector3::Angle(Vector3::forward(), model->transform().forward());
        EXPECT_NEAR(turned, c.turnedDegrees, 0.05f);
        EXPECT_EQ(arrow->enabled(), c.enabledAfter);
    }
}

}  // namespace
