// Timed switching-off: each activation counts from its own start.
#include <gtest/gtest.h>

#include "city/ObjectGetFalseWithTime.h"
#include "support/GameTest.h"

namespace {

// Each test gives a banner a short countdown, runs game time through the scope and looks at the
// object just before and just after the expected moment. Switching the object or only the
// behaviour off and on in between shows which start the countdown is measured from.
class ObjectGetFalseWithTimeTest : public GameTest {
protected:
    GameObject* Timed(float seconds) {
        GameObject* go = GameObject::Create("Banner");
        go->AddComponent<ObjectGetFalseWithTime>()->disabledTime = seconds;
        return go;
    }
};

TEST_F(ObjectGetFalseWithTimeTest, SwitchedOffEarlyAndOnAgainStaysOnAFullCountdown) {
    GameObject* go = Timed(5);
    scope.Seconds(3);
    ASSERT_TRUE(go->activeSelf());
    go->SetActive(false);
    // On again at 3 s with 5 s to go, the banner is due off at 8 s: still on at 7.9 s, off at 8.1
    // s.
    go->SetActive(true);
    // The first countdown would have ended here, 5 s after the first activation.
    scope.Seconds(4.9f);
    EXPECT_TRUE(go->activeSelf());
    scope.Seconds(0.2f);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(ObjectGetFalseWithTimeTest, BehaviourSwitchedOffAndOnRunsOneCountdownFromTheLatest) {
    GameObject* go = Timed(2);
    auto* timer = go->GetComponent<ObjectGetFalseWithTime>();
    scope.Seconds(1.5f);
    timer->SetEnabled(false);
    timer->SetEnabled(true);
    // Restarted at 1.5 s, the countdown ends at 3.5 s. The first one would have ended at 2 s,
    // inside this wait.
    scope.Seconds(1.9f);
    EXPECT_TRUE(go->activeSelf());
    scope.Seconds(0.2f);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(ObjectGetFalseWithTimeTest, NoTimeMeansNeverOff) {
    for (float seconds : {0.0f, -1.0f}) {
        SCOPED_TRACE(seconds);
        GameObject* go = Timed(seconds);
        scope.Seconds(10);
        EXPECT_TRUE(go->activeSelf());
    }
}

}  // namespace
