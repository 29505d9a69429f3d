// The enemy gunner's gun: its shot and reload timers and its laser.
#include <gtest/gtest.h>

#include "city/AICharacterControl.h"
#include "flow/GameController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/LineRenderer.h"
#include "state/GlobalConstant.h"
#include "support/GameTest.h"
#include "weapons/GunShotAndLaserContoller.h"

namespace {
using G = GlobalConstant;

class GunnerTest : public GameTest {
protected:
    GunnerTest() {
        GameObject* heroObj = GameObject::Create("Hero");
        heroObj->transform().SetPosition({0, 0, 20});
        GameObject* forward = GameObject::Create("Forward");
        forward->transform().SetParent(&heroObj->transform(), false);
        // At 1.2 m, the same height as the gun and the wall's centre, so the line from gun to hero
        // runs level into the wall.
        forward->transform().SetLocalPosition({0, 1.2f, 0});
        GameObject* wall = GameObject::Create("Wall");
        wall->transform().SetPosition({0, 1.2f, 15});
        wall->AddComponent<BoxCollider>()->size = {4, 4, 0.5f};

        GameObject* gcObj = GameObject::Create("GameController");
        // Made inactive before the component is added; the fixture fills in MainPlayer and
        // Instance by hand.
        gcObj->SetActive(false);
        gc = gcObj->AddComponent<GameController>();
        gc->MainPlayer = &heroObj->transform();
        GameController::Instance = gc;

        GameObject* gunner = GameObject::Create("Gunner");
        ai = gunner->AddComponent<AICharacterControl>();
        GameObject* gunObj = GameObject::Create("Gun");
        gunObj->transform().SetParent(&gunner->transform(), false);
        gunObj->transform().SetLocalPosition({0, 1.2f, 0.5f});
        laser = gunObj->AddComponent<LineRenderer>();
        gun = gunObj->AddComponent<GunShotAndLaserContoller>();
        gun->parent = ai;
        gun->startPos = &gunObj->transform();
        gun->fireRate = 0.5f;
        gun->reloadTime = 2;
        hit = GameObject::Create("Impact");
        hit->SetActive(false);
        gun->hitParticle = hit;
    }
    // Instance is static, so it is cleared before the next test could find this fixture's
    // controller in it.
    ~GunnerTest() override { GameController::Instance = nullptr; }

    GameController* gc;
    AICharacterControl* ai;
    LineRenderer* laser;
    GunShotAndLaserContoller* gun;
    GameObject* hit;
};

TEST_F(GunnerTest, ShootsOnItsRhythmShowsTheLaserToTheFirstColliderAndPausesToReload) {
    ai->activeEnemy = true;
    scope.Seconds(0.52f);
    // One shot has landed by 0.52 s at a fire rate of 0.5 s. The wall ends the laser but does not
    // spare the hero the damage.
    EXPECT_FLOAT_EQ(G::playerHealth, 100 - gun->demage);
    EXPECT_TRUE(gun->isFire);
    EXPECT_TRUE(laser->enabled());
    // The wall is centred at z = 15 and 0.5 m thick, so its near face is at 15 - 0.25 = 14.75.
    EXPECT_NEAR(laser->positions[1].z, 14.75f, 0.05f);  // the wall's face
    scope.Seconds(0.25f);
    EXPECT_FALSE(gun->isFire);
    EXPECT_FALSE(laser->enabled());
    EXPECT_FALSE(hit->activeSelf());

    // Shots at 0.5, 1.0, 1.5; the reload starts at 2.0 and lasts 2.2 s, with the shot timer held.
    scope.Seconds(1.3f);  // t = 2.07
    EXPECT_TRUE(gun->isReloading);
    const float atReload = G::playerHealth;
    // Four hits by 2.07 s, so the shot due at 2.0 s still lands as the reload begins.
    EXPECT_FLOAT_EQ(atReload, 100 - 4 * gun->demage);
    scope.Seconds(2.0f);
    EXPECT_FLOAT_EQ(G::playerHealth, atReload);
    scope.Seconds(0.6f);
    EXPECT_FALSE(gun->isReloading);
    EXPECT_LT(G::playerHealth, atReload);
}

TEST_F(GunnerTest, AnIdleGunnerLeavesItsLaserAsItWasAndTheHerosDeathHidesIt) {
    ai->activeEnemy = true;
    scope.Seconds(0.52f);
    ASSERT_TRUE(laser->enabled());
    ai->activeEnemy = false;
    const float delay = gun->delay;
    scope.Seconds(1.0f);
    EXPECT_TRUE(laser->enabled());
    EXPECT_FLOAT_EQ(gun->delay, delay);  // the timers stand still
    // Read after the first idle second, so the next comparison covers the second one only.
    const float health = G::playerHealth;
    scope.Seconds(1.0f);
    EXPECT_FLOAT_EQ(G::playerHealth, health);

    ai->activeEnemy = true;
    G::playerHealth = 0;
    scope.Frames(1);
    EXPECT_FALSE(laser->enabled());
    scope.Seconds(1.0f);
    // The gunner is active again and a second spans two fire intervals, yet health must stay at
    // exactly 0 and not go negative.
    EXPECT_FLOAT_EQ(G::playerHealth, 0);
}

}  // namespace
