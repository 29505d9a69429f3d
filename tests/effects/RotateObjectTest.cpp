// A turntable turns about its own up axis by speed times game time.
#include <gtest/gtest.h>

#include "effects/RotateObject.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "support/GameTest.h"

namespace {

using RotateObjectTest = GameTest;

TEST_F(RotateObjectTest, TurnsAboutItsOwnUpAxisInGameTime) {
    GameObject* table = GameObject::Create("Turntable");
    table->transform().SetRotation(Quaternion::Euler(0, 0, 30));  // tilted: its own up is not the world's
    table->AddComponent<RotateObject>()->speed = 90;
    scope.Seconds(1.0f);
    const Quaternion expected = Quaternion::Euler(0, 0, 30) * Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(table->transform().rotation(), expected), 0, 2.0f);
    Time::timeScale = 0;  // a paused game stops it
    const Quaternion paused = table->transform().rotation();
    scope.Frames(10);
    EXPECT_TRUE(table->transform().rotation() == paused);
    Time::timeScale = 1;
}

}  // namespace
