// The hero as the game builds it, with his powers: the landing clip sets off the blast as the feet
// touch down, the slam's clip at the fist's impact, and the rope powers find the hero's parts.
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneFile.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "player/RopeThrowController.h"
#include "state/StatusInGame.h"
#include "support/GameTest.h"

namespace {

// Builds the hero from his prefab on flat ground with one man 6 m to the side, then checks that
// the prefab supplies what the rope powers use and that two of its animation clips deal damage at
// the right moment. The tests call the power methods directly, let frames run, and read the
// blast's result from the man's health.
class HeroPowersPrefabTest : public GameTest {
protected:
    HeroPowersPrefabTest() {
        Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
        Physics::gravity = {0, -9.81f, 0};
        VehicleInputManager::controlMode = 1;
        GameObject* ground = GameObject::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
        hero = Object::Instantiate(Prefab{LoadPrefabData("prefabs/hero.json"), {}});
        rope = hero->GetComponent<RopeThrowController>();
        animator = hero->GetComponent<Animator>();
        GameObject* man = GameObject::Create("Man");
        man->tag = "Human";
        man->layer = 15;
        // The box is 1.8 m tall and centred at 0.9, so it stands exactly on the ground, whose top
        // face is at y = 0.
        man->transform().SetPosition({6, 0.9f, 0});
        man->AddComponent<BoxCollider>()->size = {0.5f, 1.8f, 0.5f};
        victim = man->AddComponent<StatusInGame>();
        // Ten frames, 0.2 s in all, let the new objects start up and settle before a test body
        // runs.
        scope.Frames(10, 0.02f);
    }

    GameObject* hero = nullptr;
    RopeThrowController* rope = nullptr;
    Animator* animator = nullptr;
    StatusInGame* victim = nullptr;
};

TEST_F(HeroPowersPrefabTest, EveryPartOfThePowersIsThere) {
    ASSERT_NE(rope, nullptr);
    EXPECT_TRUE(rope->throwPoint && rope->wallDistaneChecker && rope->leftRaycaster && rope->rightRaycaster &&
                rope->downwardRaycaster && rope->downHitPoint && rope->jumpHitPoint && rope->lookAtPoint &&
                rope->lineRender && rope->Trails && rope->hitParticle);
    EXPECT_TRUE(rope->hitgameObjTemplate && rope->longJumpLandEffect);
    // Fatal checks, because the loop below indexes both lists from 0 to 3.
    ASSERT_EQ(rope->magicParticleEffects.size(), 4u);
    ASSERT_EQ(rope->particlesSpawnPoints.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(rope->magicParticleEffects[i] && rope->particlesSpawnPoints[i]) << i;
    for (int layer : {0, 12, 15, 16, 23}) EXPECT_TRUE(rope->layer.Contains(layer)) << layer;
    EXPECT_FALSE(rope->layer.Contains(10));  // never the hero's own parts
    EXPECT_FALSE(rope->Trails->activeSelf());
}

TEST_F(HeroPowersPrefabTest, TheLandingClipBlastsAsItStarts_TheSlamsAtItsImpact) {
    rope->EndJump2();  // landed: the "EndJump" clip
    scope.Seconds(0.02f, 0.02f);
    // The call alone does no harm: one frame later health is still full, and the blast has to
    // arrive within the next 0.3 s.
    EXPECT_FLOAT_EQ(victim->hp, 100);
    scope.Seconds(0.3f, 0.02f);
    EXPECT_FLOAT_EQ(victim->hp, -5);

    // Back to full health, so the second drop from 100 to -5 can only come from the slam.
    victim->hp = 100;
    rope->HitDowmEffect();
    scope.Seconds(0.2f, 0.02f);
    EXPECT_FLOAT_EQ(victim->hp, 100);  // the fist is still on its way down
    // This brings the total to 0.8 s, so the impact must fall between 0.2 s and 0.8 s after the
    // call.
    scope.Seconds(0.6f, 0.02f);
    EXPECT_FLOAT_EQ(victim->hp, -5);
}

}  // namespace
