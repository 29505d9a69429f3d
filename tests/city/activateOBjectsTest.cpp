// The staged target scene: its timings from start, the bystander's clap, and his death through the
// gameplay camera's aiming ray (targets dropped, the mission-failed panel 4 s later).
#include <gtest/gtest.h>

#include "city/activateOBjects.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "player/PlayerCamera.h"
#include "support/GameTest.h"

namespace {

using G = GlobalConstant;

class activateOBjectsTest : public GameTest {
protected:
    activateOBjectsTest() {
        Physics::gravity = {0, -9.81f, 0};
        GameObject* table = GameObject::Create("Table");
        table->transform().SetPosition({0, 1, 10});
        for (int i = 0; i < 3; ++i) {
            GameObject* fruit = GameObject::Create("Watermelon");
            fruit->transform().SetParent(&table->transform(), false);
            fruit->transform().SetLocalPosition({i - 1.0f, 0, 0});
            fruit->AddComponent<SphereCollider>()->radius = 0.2f;
            fruit->SetActive(false);
            targets.push_back(fruit);
        }
        GameObject* flash = GameObject::Create("Sparkle");
        flash->SetActive(false);
        GameObject* panel = GameObject::Create("MissionFailed");
        panel->SetActive(false);
        GameObject* bystander = GameObject::Create("Bystander");
        bystander->tag = "man";
        bystander->transform().SetPosition({3, 0, 10});
        man = bystander->AddComponent<Animator>();

        GameObject* scene = GameObject::Create("TargetScene");
        game = scene->AddComponent<activateOBjects>();
        for (GameObject* t : targets) game->WatermelonObjects.push_back(t);
        game->effect = {flash};
        game->man = man;
        game->Missionfail = panel;
    }
    ~activateOBjectsTest() override { VehicleInputManager::controlMode = 1; }

    bool TargetsOn() const {
        for (GameObject* t : targets)
            if (!t->activeSelf()) return false;
        return true;
    }
    bool EffectOn() const { return game->effect[0]->activeSelf(); }
    bool PanelOn() const { return game->Missionfail->activeSelf(); }

    std::vector<GameObject*> targets;
    Animator* man;
    activateOBjects* game;
};

TEST_F(activateOBjectsTest, EffectsAtThreeSecondsTargetsHalfASecondLater) {
    struct Step {
        float at;  // seconds since start
        bool effect, targets;
    } steps[] = {{2.9f, false, false}, {3.1f, true, false}, {3.4f, true, false}, {3.6f, true, true}};
    float now = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        scope.Seconds(s.at - now);
        now = s.at;
        EXPECT_EQ(EffectOn(), s.effect);
        EXPECT_EQ(TargetsOn(), s.targets);
    }
    EXPECT_FALSE(PanelOn());
    EXPECT_TRUE(game->isAlive);
}

TEST_F(activateOBjectsTest, TheBystanderClapsOnceTheLevelIsWon) {
    scope.Seconds(1);
    EXPECT_FALSE(man->GetBool("clap"));
    G::isGameSuccess = true;
    scope.Frames(1);
    EXPECT_TRUE(man->GetBool("clap"));
    EXPECT_TRUE(game->isclapping);
    // Once: the scene does not raise it again after someone lowered it.
    man->SetBool("clap", false);
    scope.Frames(3);
    EXPECT_FALSE(man->GetBool("clap"));
}

// The gameplay camera looks straight at the bystander: its aiming ray marks him shot; the targets
// leave the table and fall, and the mission-failed panel comes 4 s after the shot, once.
TEST_F(activateOBjectsTest, ShootingTheBystanderDropsTheTargetsAndFailsFourSecondsLater) {
    scope.Seconds(4);
    ASSERT_TRUE(TargetsOn());

    VehicleInputManager::controlMode = 1;
    GameObject* hero = GameObject::Create("Hero");
    hero->tag = "Player";
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({0, 0, -3});
    camObj->AddComponent<Camera>();
    camObj->AddComponent<PlayerCamera>();
    GameObject* body = GameObject::Create("BystanderBody");
    body->tag = "man";
    body->transform().SetPosition({0, 0, 30});
    body->AddComponent<BoxCollider>()->size = {400, 400, 1};  // fills the view whatever the camera does
    scope.Frames(2);
    ASSERT_FALSE(game->isAlive);
    Object::Destroy(body);
    Object::Destroy(camObj);

    const float shotAt = Time::time;
    scope.Seconds(1);
    for (GameObject* t : targets) {
        EXPECT_EQ(t->transform().parent(), nullptr);
        ASSERT_NE(t->GetComponent<Rigidbody>(), nullptr);
        EXPECT_LT(t->transform().position().y, 0.5f);  // left the table 1 m up
    }
    scope.Seconds(shotAt + 3.8f - Time::time);
    EXPECT_FALSE(PanelOn());
    scope.Seconds(0.4f);
    EXPECT_TRUE(PanelOn());
    // Played out once: the panel, switched off, stays off.
    game->Missionfail->SetActive(false);
    scope.Seconds(5);
    EXPECT_FALSE(PanelOn());
    for (GameObject* t : targets) EXPECT_EQ(t->GetComponents<Rigidbody>().size(), 1u);
}

}  // namespace
