// A light following its curve cycle after cycle: the frame a cycle ends still reads the curve past
// its end, the next frame starts over; enabling starts a cycle; bad scales and a missing light.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/LightBehaviorAuto.h"
#include "platform/core/GameObject.h"
#include "platform/render/Light.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"

namespace {

constexpr float kDt = 1.0f / 60;

class LightBehaviorAutoTest : public GameTest {
protected:
    LightBehaviorAuto& Make(float scaleX, float scaleY) {
        GameObject* lamp = GameObject::Create("StreetLamp");
        light = lamp->AddComponent<Light>();
        auto* b = lamp->AddComponent<LightBehaviorAuto>();
        b->LightCurve = AnimationCurve::Linear(0, 0, 4, 4);  // the curve reads back its input
        b->GraphScaleX = scaleX;
        b->GraphScaleY = scaleY;
        return *b;
    }
    Light* light = nullptr;
};

TEST_F(LightBehaviorAutoTest, TheFrameACycleEndsStillUsesItsTimeAndTheNextStartsOver) {
    scope.Frames(5);  // the cycle starts when the behaviour is enabled, not at 0
    Make(0.51f, 2);
    std::vector<float> seen;
    for (int i = 0; i < 33; ++i) {
        scope.Frames(1);
        seen.push_back(light->intensity);
    }
    // Frames 1..31 read t = k dt; 31 dt = 0.517 > 0.51 restarts the cycle, yet that frame shows
    // curve(0.517 / 0.51) / 2, past the curve's end of 1; frame 32 reads dt again.
    for (int k = 1; k <= 31; ++k) EXPECT_NEAR(seen[k - 1], k * kDt / 0.51f / 2, 1e-3f) << "frame " << k;
    EXPECT_GT(seen[30], 0.5f);
    EXPECT_NEAR(seen[31], 1 * kDt / 0.51f / 2, 1e-3f);
    EXPECT_NEAR(seen[32], 2 * kDt / 0.51f / 2, 1e-3f);
}

TEST_F(LightBehaviorAutoTest, EnablingAgainStartsANewCycle) {
    LightBehaviorAuto& b = Make(10, 1);
    scope.Frames(60);
    EXPECT_NEAR(light->intensity, 60 * kDt / 10, 1e-3f);
    b.SetEnabled(false);
    scope.Frames(30);
    b.SetEnabled(true);
    scope.Frames(1);
    EXPECT_NEAR(light->intensity, kDt / 10, 1e-3f);
}

TEST_F(LightBehaviorAutoTest, ABadScaleIsReportedOnceAndTakenAsOne) {
    const std::string line = "LightBehaviorAuto on 'StreetLamp': GraphScaleY is 0; using 1";
    ExpectErrors expected{line};
    Make(1, 0);
    scope.Frames(30);
    EXPECT_NEAR(light->intensity, 30 * kDt, 1e-3f);
    EXPECT_EQ(expected.Count(line), 1);
}

TEST_F(LightBehaviorAutoTest, WithoutALightItSaysSoAndDoesNothing) {
    ExpectErrors expected{"LightBehaviorAuto on 'Sign' has no Light on its object"};
    GameObject::Create("Sign")->AddComponent<LightBehaviorAuto>();
    scope.Frames(3);
}

}  // namespace
