// Fists, kicks and take-downs on the hero as the game builds it (content/prefabs/hero.json with its
// generated controller) and a sparring partner (content/prefabs/sparring_partner.json: a person with
// a health record and the take-down volume on its back), on flat ground. Every frame is one 0.02 s
// physics step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/GameUI.h"
#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "player/FightController.h"
#include "player/StealthControler.h"
#include "player/ThirdPersonUserControl.h"
#include "state/StatusInGame.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"
#include "support/HudRig.h"

namespace {
using G = GlobalConstant;

class FightTest : public GameTest {
protected:
    FightTest() {
        Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
        Physics::gravity = {0, -9.81f, 0};
        VehicleInputManager::controlMode = 1;
        GameObject* ground = GameObject::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
        // The camera looks north (+z) from behind the hero: the aim turn faces yaw 10.
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPositionAndRotation({0, 2, -8}, Quaternion::Euler(0, 0, 0));
        cam->AddComponent<Camera>();
        hero = Object::Instantiate(Prefab{LoadPrefabData("prefabs/hero.json"), {}});
        hero->transform().SetPositionAndRotation({0, 0, -4}, Quaternion::Euler(0, 90, 0));
        fight = hero->GetComponent<FightController>();
        stealth = hero->GetComponent<StealthControler>();
        control = hero->GetComponent<ThirdPersonUserControl>();
        animator = hero->GetComponent<Animator>();
        // The take-down button, as the HUD has it.
        button = GameObject::Create("TakeDownButton");
        button->SetActive(false);
        stealth->stealthBtn = button;
    }
    ~FightTest() override { VehicleInputManager::controlMode = 1; }

    void Steps(int n) { scope.Frames(n, 0.02f); }
    bool Bool(const char* name) const { return animator->GetBool(name); }
    bool KickVolumeOn() const { return fight->KickCollider && fight->KickCollider->enabled(); }
    float Yaw() const { return hero->transform().eulerAngles().y; }

    GameObject* Partner(const Vector3& at, float yaw) {
        GameObject* p = Object::Instantiate(Prefab{LoadPrefabData("prefabs/sparring_partner.json"), {}});
        p->transform().SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
        return p;
    }

    GameObject* hero = nullptr;
    FightController* fight = nullptr;
    StealthControler* stealth = nullptr;
    ThirdPersonUserControl* control = nullptr;
    Animator* animator = nullptr;
    GameObject* button = nullptr;
};

// X and Z held together: a punch at once (turned to the camera's heading), and then only punches,
// each starting in the first physics step after the previous one's stop 1.4 s later; the kick
// volume never comes on. isAttack is up exactly while a punch plays.
TEST_F(FightTest, XAndZHeldTogetherOnlyPunchAgainInTheFirstStepAfterEachStop) {
    Steps(20);
    ASSERT_FALSE(fight->isPress);
    Input::SetKey(KeyCode::X, true);
    Input::SetKey(KeyCode::Z, true);
    std::vector<float> starts, stops;
    bool wasPress = false, kicked = false, attackMatches = true;
    for (int i = 0; i < 240; ++i) {
        Steps(1);
        if (fight->isPress && !wasPress) starts.push_back(Time::time);
        if (!fight->isPress && wasPress) stops.push_back(Time::time);
        kicked |= Bool("isKick") || Bool("isKick2") || KickVolumeOn();
        attackMatches &= G::isAttack == fight->isPress && Bool("isPunch") == fight->isPress;
        wasPress = fight->isPress;
        if (i == 0) {
            EXPECT_NEAR(Yaw(), 10, 0.5f) << "the punch turns the hero to the camera's heading";
        }
    }
    ASSERT_EQ(starts.size(), 4u);
    ASSERT_GE(stops.size(), 3u);
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        // The stop runs among the frame's delayed calls; the next punch is the next step's.
        EXPECT_NEAR(stops[k] - starts[k], 1.4f, 0.021f);
        EXPECT_NEAR(starts[k + 1] - stops[k], 0.02f, 1e-3f) << "punch " << k + 1;
    }
    EXPECT_FALSE(kicked);
    EXPECT_TRUE(attackMatches);

    // X released: the held Z kicks once the punch has ended, with its volume on.
    Input::SetKey(KeyCode::X, false);
    for (int i = 0; i < 80 && !KickVolumeOn(); ++i) Steps(1);
    EXPECT_TRUE(KickVolumeOn());
    EXPECT_TRUE(Bool("isKick") || Bool("isKick2"));
    EXPECT_FALSE(Bool("isPunch"));
    Input::SetKey(KeyCode::Z, false);
}

// A keyboard kick of each variant: its own animation bool, the kick volume and isAttack for 0.9 s,
// and the kick budget untouched. A variant other than 0 and 1 plays nothing.
TEST_F(FightTest, KeyboardKickVariantsAndSilentPicks) {
    struct Case {
        int variant;
        const char* animBool;  // null: nothing plays
    };
    for (const Case c : {Case{0, "isKick"}, Case{1, "isKick2"}, Case{7, nullptr}}) {
        SCOPED_TRACE("variant " + std::to_string(c.variant));
        fight->kickAnimStateSequence = {c.variant};
        Steps(5);
        Input::SetKey(KeyCode::Z, true);
        Steps(1);
        Input::SetKey(KeyCode::Z, false);
        EXPECT_EQ(fight->animstate, c.variant);
        EXPECT_EQ(fight->isPress, c.animBool != nullptr);
        EXPECT_EQ(KickVolumeOn(), c.animBool != nullptr);
        EXPECT_EQ(G::isAttack, c.animBool != nullptr);
        if (c.animBool) {
            EXPECT_TRUE(Bool(c.animBool));
        }
        Steps(43);  // 0.86 s after the kick
        EXPECT_EQ(fight->isPress, c.animBool != nullptr);
        Steps(3);  // 0.92 s: the stop at 0.9 s ran (in the frame its time falls in, or the next)
        EXPECT_FALSE(fight->isPress);
        EXPECT_FALSE(KickVolumeOn());
        EXPECT_FALSE(G::isAttack);
        EXPECT_FALSE(Bool("isKick") || Bool("isKick2"));
        EXPECT_EQ(G::totalHaveKicks, 5);
    }
}

// Touch control: each press of KICK spends a kick; with none left a press shows the HUD's "no kicks
// left" panel, plays nothing and leaves isPress false. PUNCH is not gated.
TEST_F(FightTest, TouchKickWithNoKicksLeftShowsThePanelAndPlaysNothing) {
    rigs::Hud hud = rigs::MakeHud();
    VehicleInputManager::controlMode = 2;
    Steps(5);
    auto press = [&](const char* button) {
        Input::SetButton(button, true);
        Steps(1);
        Input::SetButton(button, false);
    };
    G::totalHaveKicks = 1;
    press("kick");
    EXPECT_TRUE(fight->isPress);
    EXPECT_TRUE(KickVolumeOn());
    EXPECT_EQ(G::totalHaveKicks, 0);
    EXPECT_FALSE(hud.ui->panels.LowKicksPanel->activeSelf());
    Steps(50);
    ASSERT_FALSE(fight->isPress);

    press("kick");
    EXPECT_TRUE(hud.ui->panels.LowKicksPanel->activeSelf());
    EXPECT_FALSE(fight->isPress);
    EXPECT_FALSE(G::isAttack);
    EXPECT_FALSE(KickVolumeOn());
    EXPECT_FALSE(Bool("isKick") || Bool("isKick2"));
    EXPECT_EQ(G::totalHaveKicks, 0);

    press("punch");
    EXPECT_TRUE(fight->isPress);
    EXPECT_TRUE(Bool("isPunch"));
}

// Attacks wait while the hero is not in his own control (a vehicle, a take-down): a held X does
// nothing until the control is back.
TEST_F(FightTest, NoAttackWhileTheHerosControlIsOff) {
    Steps(5);
    control->SetEnabled(false);
    Input::SetKey(KeyCode::X, true);
    Steps(10);
    EXPECT_FALSE(fight->isPress);
    control->SetEnabled(true);
    Steps(1);
    EXPECT_TRUE(fight->isPress);
    Input::SetKey(KeyCode::X, false);
}

class StealthTest : public FightTest {
protected:
    StealthTest() {
        // Facing north, 3 m ahead of the hero (who is turned north too): its back is to him.
        partner = Partner({0, 0, 0}, 0);
        hero->transform().SetRotation(Quaternion::identity());
        G::playerStamina = 100;
    }
    // Walks north from 4 m behind the partner until the hero stands in its back volume.
    // True when the hero was sprinting as he came in.
    bool WalkIn(bool sprint) {
        Input::SetKey(KeyCode::LeftShift, sprint);
        Input::SetAxis("Vertical", 1);
        bool sprinting = false;
        for (int i = 0; i < 80 && hero->transform().position().z < -1.2f; ++i) {
            Steps(1);
            sprinting = G::isFastRunnig;
        }
        Input::SetKey(KeyCode::LeftShift, false);
        Input::SetAxis("Vertical", 0);
        Steps(10);
        return sprinting;
    }
    void WalkBackOut() {
        Input::SetAxis("Vertical", -1);
        Steps(40);
        Input::SetAxis("Vertical", 0);
        Steps(30);
    }
    GameObject* partner = nullptr;
};

// Sprinting into the back volume offers no take-down, nor does slowing down inside it; walking in
// again does, and walking out takes the offer back.
TEST_F(StealthTest, NoTakeDownOfferedWhileSprintingNorAfterSlowingDownInside) {
    Steps(20);
    EXPECT_TRUE(WalkIn(true));
    EXPECT_GT(hero->transform().position().z, -1.2f) << "the hero reached the partner's back";
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(G::isFastRunnig);
    Steps(30);
    EXPECT_FALSE(button->activeSelf()) << "slowing down inside offers nothing";

    WalkBackOut();
    EXPECT_LT(hero->transform().position().z, -1.6f);
    WalkIn(false);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(stealth->victam.get(), partner);
    WalkBackOut();
    EXPECT_FALSE(button->activeSelf());
}

// The take-down: the hero's control goes off and the partner, its body and gravity off, is held at
// the variant's hold point every frame while both play the take-down; the end of the hero's
// animation (an event, well before the safety limit) gives the control back, lets the partner go
// and empties its health record.
TEST_F(StealthTest, TakeDownHoldsTheVictimUntilTheAnimationsEnd) {
    Steps(20);
    WalkIn(false);
    ASSERT_TRUE(button->activeSelf());
    Input::SetButton("takeDown", true);
    Steps(1);
    Input::SetButton("takeDown", false);
    ASSERT_TRUE(stealth->isStealthStarted);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(control->enabled());
    EXPECT_TRUE(G::isStealthAttack);
    EXPECT_FALSE(partner->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(partner->GetComponent<Rigidbody>()->useGravity);
    EXPECT_EQ(partner->transform().parent(), &hero->transform());
    ASSERT_LT(stealth->blendIndex, static_cast<int>(stealth->victamPos.size()));
    const Transform& hold = *stealth->victamPos[stealth->blendIndex];
    Animator* partnerAnim = partner->GetComponent<Animator>();

    float held = 0;
    bool pinned = true;
    while (stealth->isStealthStarted && held < 5) {
        Steps(1);
        held += 0.02f;
        if (stealth->isStealthStarted)
            pinned &= (partner->transform().position() - hold.position()).magnitude() < 1e-4f;
        if (held > 0.3f && held < 2.3f) {
            EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Stealth");
            EXPECT_EQ(partnerAnim->GetCurrentAnimatorStateInfo(0).name, "Stealth");
        }
    }
    EXPECT_TRUE(pinned);
    EXPECT_NEAR(held, 2.6f, 0.15f) << "the animation's end, not the safety limit, ended the take-down";
    EXPECT_TRUE(control->enabled());
    EXPECT_EQ(partner->transform().parent(), nullptr);
    EXPECT_EQ(partner->GetComponent<StatusInGame>()->hp, 0);
    EXPECT_FALSE(button->activeSelf());
}

// A take-down whose animation is cut short (another state played over it) or whose victim is gone
// midway still ends: the hero gets his control back, at the safety limit or the animation's end.
TEST_F(StealthTest, TakeDownEndsWhenItsAnimationIsCutShortOrTheVictimGoes) {
    for (const bool cutShort : {true, false}) {
        SCOPED_TRACE(cutShort ? "animation cut short" : "victim destroyed");
        hero->transform().SetPositionAndRotation({0, 0, -4}, Quaternion::identity());
        if (!partner) partner = Partner({0, 0, 0}, 0);
        Steps(20);
        WalkIn(false);
        ASSERT_TRUE(button->activeSelf());
        stealth->StealthBtnClick();
        ASSERT_TRUE(stealth->isStealthStarted);
        Steps(10);
        if (cutShort) {
            animator->Play("Grounded", 0, 0);
        } else {
            Object::Destroy(partner);
            partner = nullptr;
        }
        float held = 0.2f;
        while (stealth->isStealthStarted && held < 6) {
            Steps(1);
            held += 0.02f;
        }
        EXPECT_FALSE(stealth->isStealthStarted);
        EXPECT_TRUE(control->enabled());
        EXPECT_NEAR(held, cutShort ? 4.0f : 2.6f, 0.15f);
        if (partner) {
            EXPECT_EQ(partner->GetComponent<StatusInGame>()->hp, 0);
            Object::Destroy(partner);
            partner = nullptr;
        }
        Steps(1);
    }
}

// A hero without hold points says so and takes nobody down.
TEST_F(StealthTest, NoHoldPointsNoTakeDown) {
    ExpectErrors expected{"no hold points"};
    stealth->victamPos.clear();
    Steps(20);
    WalkIn(false);
    ASSERT_TRUE(button->activeSelf());
    stealth->StealthBtnClick();
    EXPECT_FALSE(stealth->isStealthStarted);
    EXPECT_TRUE(control->enabled());
    EXPECT_EQ(partner->GetComponent<StatusInGame>()->hp, 100);
}

}  // namespace
