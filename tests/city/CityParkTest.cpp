// The park of the generated city: its pond ends the run for the hero who walks in, and its fruit
// stand is wired to its melons, fountains, bystander and the HUD's mission-failed banner.
#include <gtest/gtest.h>

#include "city/Pool.h"
#include "city/activateOBjects.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/Project.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Rigidbody.h"
#include "support/CityScene.h"
#include "support/GameTest.h"

namespace {

using G = GlobalConstant;

class CityParkTest : public GameTest {
protected:
    CityParkTest() {
        EXPECT_EQ(LoadCity(), 0);
        scope.Frames(1);
    }
};

TEST_F(CityParkTest, WalkingIntoThePondEndsTheRun) {
    Pool* pool = Object::FindObjectOfType<Pool>();
    ASSERT_NE(pool, nullptr);
    Transform& hero = *GameController::Instance->MainPlayer;
    scope.Seconds(1);
    ASSERT_FALSE(G::isGameOver);
    const Vector3 water = pool->transform().position();
    // On the bank first, then into the water.
    hero.SetPosition(water + Vector3(0, -0.8f, 9));
    scope.Seconds(0.5f);
    EXPECT_FALSE(G::isGameOver);
    hero.SetPosition(water + Vector3(0, -0.8f, 0));
    scope.Seconds(0.5f);
    EXPECT_TRUE(G::isGameOver);
}

TEST_F(CityParkTest, FruitStandShowsItsTargetsAndFailsWhenTheBystanderIsHit) {
    activateOBjects* stand = Object::FindObjectOfType<activateOBjects>();
    ASSERT_NE(stand, nullptr);
    ASSERT_FALSE(stand->WatermelonObjects.empty());
    ASSERT_EQ(stand->effect.size(), 2u);
    ASSERT_TRUE(stand->man);
    EXPECT_TRUE(stand->man->CompareTag("man"));
    ASSERT_TRUE(stand->Missionfail);
    scope.Seconds(4);
    for (auto& t : stand->WatermelonObjects) EXPECT_TRUE(t->activeSelf());
    for (auto& e : stand->effect) EXPECT_TRUE(e->activeSelf());
    const float hangs = stand->WatermelonObjects[0]->transform().position().y;
    EXPECT_GT(hangs, 1);

    activateOBjectsCalls::BystanderKilled();
    scope.Seconds(2);
    EXPECT_LT(stand->WatermelonObjects[0]->transform().position().y, 0.5f);  // on the grass
    EXPECT_FALSE(stand->Missionfail->activeInHierarchy());
    scope.Seconds(2.1f);
    EXPECT_TRUE(stand->Missionfail->activeInHierarchy());
    // The banner goes after 3 s.
    scope.Seconds(3.1f);
    EXPECT_FALSE(stand->Missionfail->activeSelf());
}

}  // namespace
