// A prop turned by a drawn amount each frame: a constant c at speed s turns it c x s degrees every
// frame whatever the frame rate, and it stands upright again each frame.
#include <gtest/gtest.h>

#include "effects/Rotator.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "support/GameTest.h"

namespace {

using RotatorTest = GameTest;

TEST_F(RotatorTest, TurnsCurveTimesSpeedEachFrameAndResetsPitchAndRoll) {
    const struct {
        float c, s, dt;
        int frames;
    } cases[] = {{0.5f, 4, 1.0f / 60, 10}, {0.5f, 4, 1.0f / 30, 10}, {-3, 2, 1.0f / 60, 5}};
    for (const auto& c : cases) {
        GameObject* prop = GameObject::Create("Sign");
        prop->transform().SetEulerAngles({20, 30, 15});  // tilted: the first frame stands it upright
        auto* r = prop->AddComponent<Rotator>();
        r->curve = AnimationCurve::Constant(0, 100, c.c);
        r->speed = c.s;
        scope.Frames(c.frames, c.dt);
        const Vector3 e = prop->transform().eulerAngles();
        EXPECT_NEAR(Mathf::DeltaAngle(e.x, 0), 0, 1e-3f);
        EXPECT_NEAR(Mathf::DeltaAngle(e.z, 0), 0, 1e-3f);
        // The yaw it had (30 once upright) plus c x s for every frame: the rate follows the frame rate.
        EXPECT_NEAR(Mathf::DeltaAngle(e.y, 30 + c.c * c.s * c.frames), 0, 1e-2f) << c.dt;
        EXPECT_NEAR(r->time, c.dt * c.frames, 1e-4f);
    }
}

TEST_F(RotatorTest, FollowsTheCurveOverItsAccumulatedTime) {
    GameObject* prop = GameObject::Create("Fan");
    auto* r = prop->AddComponent<Rotator>();
    r->curve = AnimationCurve::Linear(0, 0, 1, 60);  // held at 60 after a second
    r->speed = 1;
    scope.Seconds(1.5f);
    const float yaw = prop->transform().eulerAngles().y;
    scope.Frames(1);
    EXPECT_NEAR(Mathf::DeltaAngle(yaw, prop->transform().eulerAngles().y), 60, 1e-2f);
}

}  // namespace
