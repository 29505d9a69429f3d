// The hero's control in a small scene: a hero with the character mover on flat ground, three gun
// models with muzzles, a main camera looking along +x, and a touch layout of zones 0..10 and one
// stick. Every frame is one 0.02 s physics step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/device/ArrayPrefs.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/input/TouchController.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/ThirdPersonUserControl.h"
#include "support/GameTest.h"
#include "support/HeroRig.h"

// Counts how often its object is switched on, as a gun's own behaviours would see it.
class EnableCounter : public Behaviour {
    GP_OBJECT(EnableCounter, Behaviour)
public:
    int enables = 0;
    // Counts times the object goes from off to on, so switching on an object that is already on
    // should leave the number alone.
    void OnEnable() override { ++enables; }
};
GP_REGISTER(EnableCounter)

namespace {
using G = GlobalConstant;

class HeroControlTest : public GameTest {
protected:
    // The ground is a box 1 high centred at y = -0.5, so its top lies at y = 0. Gravity and
    // controlMode are static and outlast a test, so both are set here before any hero exists.
    HeroControlTest() {
        Physics::gravity = {0, -9.81f, 0};
        VehicleInputManager::controlMode = 1;
        GameObject* ground = GameObject::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
    }
    // The touch tests set controlMode to 2. Putting it back to 1 keeps that value from reaching
    // whatever runs after this fixture.
    ~HeroControlTest() override { VehicleInputManager::controlMode = 1; }

    // The camera behind the hero, turned to `yaw` and pitched down `pitch` degrees.
    Camera* MainCamera(float yaw = 90, float pitch = 0) {
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        // Yaw 90 turns the view from +z to +x, so with the default arguments forward input should
        // carry the hero along +x.
        go->transform().SetPositionAndRotation({-4, 2, 0}, Quaternion::Euler(pitch, yaw, 0));
        return go->AddComponent<Camera>();
    }

    TouchController* Touch() {
        // Zones 0 to 10 and stick 0 must exist before a test goes on, as the tests index zones[10]
        // and sticks[0] directly.
        auto* tc = GameObject::Create("TouchControls")->AddComponent<TouchController>();
        tc->zones.resize(11);
        for (size_t i = 0; i < tc->zones.size(); ++i) tc->zones[i].name = "Zone" + std::to_string(i);
        tc->sticks.resize(1);
        return tc;
    }

    // Makes a child of `parent` and sets its own active flag. Guns, muzzles and gym items start
    // off, so a later activeSelf() of true shows that something switched them on.
    GameObject* Child(GameObject* parent, const std::string& name, bool active) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&parent->transform());
        go->SetActive(active);
        return go;
    }

    // The hero as the scene sets it up; Start runs in the first frame.
    ThirdPersonUserControl& Hero() {
        // Because Start waits for the first frame, a test can still change the control's fields or
        // the globals between this call and the first Steps, and Start will see the new values.
        rigs::Hero body = rigs::MakeHero();
        hero = body.go;
        mover = body.mover;
        anim = hero->AddComponent<Animator>();
        auto* c = hero->AddComponent<ThirdPersonUserControl>();
        // Gun i and muzzle i share an index, and each muzzle is a child of its gun. A shot is due
        // every 0.1 s, which is five steps, unless a test changes fireRate.
        for (int i = 0; i < 3; ++i) {
            GameObject* gun = Child(hero, "Gun" + std::to_string(i), false);
            c->GunsObjects.push_back(gun);
            c->firMuzzules.push_back({Child(gun, "Muzzle", false), 0.1f});
        }
        // The order matters twice: the assignments below pick the buttons by index, and the touch
        // switch test compares all six flags in this order.
        for (const char* n :
             {"FireBtn", "SwitchControlFire", "SwitchControlFight", "Punch", "Kick", "transformetionBtn"})
            buttons.push_back(Child(hero, n, true));
        c->FireBtn = buttons[0];
        c->SwitchControlFire = buttons[1];
        c->SwitchControlFight = buttons[2];
        c->Punch = buttons[3];
        c->Kick = buttons[4];
        c->transformetionBtn = buttons[5];
        for (int i = 0; i < 3; ++i) c->gymEquipment.push_back(Child(hero, "Gym" + std::to_string(i), false));
        c->swimingSoundSource = Child(hero, "Swim", false);
        // SprintTest expects exactly these two values as the mover's speed multiplier, so change
        // them together.
        c->normalSpeed = 1;
        c->fastSpeed = 1.6f;
        control = c;
        return *c;
    }

    void Steps(int n) { scope.Frames(n, 0.02f); }
    GameObject* Muzzle(int gun) { return control->firMuzzules[gun].firMuzzul.get(); }
    Vector3 Position() const { return hero->transform().position(); }
    float Yaw() const { return hero->transform().eulerAngles().y; }
    // Reads each gun's own flag by gun index: {false, true, false} means gun 1 alone is shown.
    std::vector<bool> GunsShown() {
        std::vector<bool> out;
        for (auto& g : control->GunsObjects) out.push_back(g->activeSelf());
        return out;
    }
    // Zones shown (drawn and reporting), as a string of indexes: "0 1 8".
    static std::string ShownZones(TouchController& tc) {
        // A zone must be both drawn and reporting to be listed, so one that is hidden but still
        // takes presses is left out, as is the reverse.
        std::string s;
        for (size_t i = 0; i < tc.zones.size(); ++i)
            if (!tc.zones[i].hideGraphics && tc.zones[i].reportPresses)
                s += (s.empty() ? "" : " ") + std::to_string(i);
        return s;
    }

    GameObject* hero = nullptr;
    ThirdPersonCharacter* mover = nullptr;
    Animator* anim = nullptr;
    ThirdPersonUserControl* control = nullptr;
    std::vector<GameObject*> buttons;
};

// Fire, forward and jump are all held from the same moment, to see which of them the first-shot
// delay holds back. The delay is 0.8 s, or 40 steps: 38 steps (0.76 s) stay inside it, and 4 more
// (0.84 s) go past it.
TEST_F(HeroControlTest, FirstShotWaitsWhileTheHeroTurnsAndIsReArmedByTheGunHandle) {
    MainCamera(90);
    Hero();
    Steps(5);  // settled on the ground
    Vector3 start = Position();
    Input::SetAxis("Vertical", 1);
    Input::SetKey(KeyCode::V, true);
    Input::SetButton("Jump", true);
    // Runs one step at a time and counts the steps that end with muzzle 0 on. The muzzle is on for
    // a single step per shot, so a look after the whole run could miss it.
    auto heldFire = [&](int steps) {
        int muzzleSteps = 0;
        for (int i = 0; i < steps; ++i) {
            Steps(1);
            muzzleSteps += Muzzle(0)->activeSelf();
        }
        return muzzleSteps;
    };
    // Turned to the camera's heading plus 10 degrees, but not a step taken, nothing fired, and the
    // jump still waiting.
    EXPECT_EQ(heldFire(38), 0);
    EXPECT_NEAR(Yaw(), 100, 0.5f);
    EXPECT_LT((Position() - start).magnitude(), 0.01f);
    EXPECT_TRUE(control->m_Jump);
    EXPECT_TRUE(G::shootPos);
    EXPECT_TRUE(anim->GetBool("isShooting"));

    // Steps 39 to 42 cross the 0.8 s mark. Shots are five steps apart, so four steps can hold one
    // at most and the count is exact.
    EXPECT_EQ(heldFire(4), 1) << "0.8 s of held fire have passed";
    EXPECT_FALSE(control->m_Jump);
    EXPECT_NEAR(control->m_Move.x, 1, 1e-4f) << "along the camera's heading";

    // Landed and stopped, fire released: the gun handle sets the delay back while fire is not
    // held, so the next burst waits again.
    Input::SetButton("Jump", false);
    Input::SetKey(KeyCode::V, false);
    Input::SetAxis("Vertical", 0);
    // Three seconds, for the jump to end and the hero to come to rest before the position is taken
    // again.
    Steps(150);
    EXPECT_FALSE(Muzzle(0)->activeSelf());
    EXPECT_FALSE(G::shootPos);
    // The test takes the gun handle's part and sets the delay by hand.
    G::firtFireTime = 0.8f;
    Input::SetKey(KeyCode::V, true);
    Input::SetAxis("Vertical", 1);
    // The hero jumped and walked after the first burst, so the place to measure from is taken
    // anew.
    start = Position();
    EXPECT_EQ(heldFire(38), 0);
    EXPECT_LT((Position() - start).magnitude(), 0.01f);
    EXPECT_EQ(heldFire(4), 1);
    // With the delay over and forward still held, half a second must bring real movement. That
    // shows the standstill before came from the delay and not from a hero that could not move.
    Steps(25);
    EXPECT_GT(Position().x - start.x, 0.3f);
}

// `fireRate` is the time in seconds between shots, not a number of shots per second: a smaller
// value fires faster.
struct FireRateCase {
    float fireRate;
    int period;  // physics steps from one shot to the next
};

class FireRateTest : public HeroControlTest, public ::testing::WithParamInterface<FireRateCase> {};

TEST_P(FireRateTest, MuzzleIsOnForOneStepPerShot) {
    Hero().firMuzzules[0].fireRate = GetParam().fireRate;
    Steps(1);
    G::firtFireTime = 0;  // the first-shot delay is over
    Input::SetKey(KeyCode::V, true);
    std::vector<int> on;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        if (Muzzle(0)->activeSelf()) on.push_back(i);
    }
    // Two shots are the least that give a gap to compare; with fewer, the loop below would pass
    // without checking anything, and with none on.front() would be invalid.
    ASSERT_GE(on.size(), 2u);
    for (size_t k = 1; k < on.size(); ++k) EXPECT_EQ(on[k] - on[k - 1], GetParam().period) << "shot " << k;
    // The number of shots from the first one to the end of the run, rounded up. With a period of 5
    // and a first shot at step 4 the shots fall on 4, 9 ... 59, and (60 - 4 + 4) / 5 = 12. Equal
    // gaps alone would not show that firing went on to the end.
    EXPECT_EQ(static_cast<int>(on.size()), (60 - on.front() + GetParam().period - 1) / GetParam().period);
}

// A shot can only fall on a physics step, so the period is the rate divided by 0.02 s and rounded
// up: 0.1 s gives 5, while 0.05 s is 2.5 steps and gives 3.
INSTANTIATE_TEST_SUITE_P(Rates, FireRateTest,
                         ::testing::Values(FireRateCase{0.1f, 5}, FireRateCase{0.05f, 3},
                                           FireRateCase{0.2f, 10}, FireRateCase{0.02f, 1}),
                         [](const auto& info) {
                             // GoogleTest wants unique names of letters and digits, which rules
                             // out the fraction in fireRate. The periods are whole and differ from
                             // case to case, so a new case needs a new period.
                             return "Every" + std::to_string(info.param.period) + "Steps";
                         });

TEST_F(HeroControlTest, ReloadingKeepsTheMuzzleOffButUsesUpTheShot) {
    Hero();
    Steps(1);
    G::firtFireTime = 0;
    G::isReloadingTime = true;
    Input::SetKey(KeyCode::V, true);
    // Twelve steps are 0.24 s, long enough for more than one shot slot to pass during the reload.
    for (int i = 0; i < 12; ++i) {
        Steps(1);
        EXPECT_FALSE(Muzzle(0)->activeSelf()) << "step " << i;
    }
    EXPECT_TRUE(anim->GetBool("isReloading"));
    // The value is the time of the last slot taken, not of the next one due: the check at the end
    // expects the shot 0.1 s after it.
    const float lastSlot = control->nextFireTime;
    // Slots come every 0.1 s, so the last one taken cannot be older than that. Had they stopped
    // during the reload, the value would have fallen behind by now.
    EXPECT_GT(lastSlot, Time::fixedTime - 0.1f - 1e-4f) << "the shot slots were taken while reloading";

    // Reloaded: the next shot comes when the slot taken last comes round, not at once.
    G::isReloadingTime = false;
    // -1 means no shot yet. The loop ends on the step of the first shot, so Time::fixedTime below
    // is still the time of that shot; ten steps (0.2 s) leave room for one full slot.
    int firstShot = -1;
    for (int i = 0; i < 10 && firstShot < 0; ++i) {
        Steps(1);
        if (Muzzle(0)->activeSelf()) firstShot = i;
    }
    ASSERT_GE(firstShot, 0);
    EXPECT_NEAR(Time::fixedTime - lastSlot, 0.1f, 1e-3f);
}

// `sprints` is the one answer that the global flag, the control, the animator and the mover's
// speed must all agree on.
struct SprintCase {
    const char* name;
    int controlMode;
    float stamina;
    bool guide;
    bool sprints;
};

class SprintTest : public HeroControlTest, public ::testing::WithParamInterface<SprintCase> {};

TEST_P(SprintTest, SprintNeedsStaminaAndNoGuideText) {
    const SprintCase& c = GetParam();
    VehicleInputManager::controlMode = c.controlMode;
    Hero();
    G::playerStamina = c.stamina;
    G::isguide = c.guide;
    Input::SetAxis("Vertical", 0.5f);
    // The sprint input depends on the mode: the LeftShift key in mode 1, the Run button in mode 2.
    if (c.controlMode == 1)
        Input::SetKey(KeyCode::LeftShift, true);
    else
        Input::SetButton("Run", true);
    Steps(3);
    EXPECT_EQ(G::isFastRunnig, c.sprints);
    EXPECT_EQ(control->isRun, c.sprints);
    EXPECT_EQ(anim->GetBool("isRunFast"), c.sprints);
    EXPECT_FLOAT_EQ(mover->m_MoveSpeedMultiplier, c.sprints ? 1.6f : 1.0f);
}

// Zero stamina stops the sprint in both modes. Guide text stops it in mode 2 only, which the two
// guide cases show with the same stamina of 30.
INSTANTIATE_TEST_SUITE_P(Cases, SprintTest,
                         ::testing::Values(SprintCase{"KeyboardNoStamina", 1, 0, false, false},
                                           SprintCase{"KeyboardStamina", 1, 30, false, true},
                                           SprintCase{"KeyboardGuideTextDoesNotStop", 1, 30, true, true},
                                           SprintCase{"TouchNoStamina", 2, 0, false, false},
                                           SprintCase{"TouchStamina", 2, 30, false, true},
                                           SprintCase{"TouchGuideText", 2, 30, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No axis is pushed, so movement can come from the sprint alone: it sets v to 1, and with the
// camera at yaw 90 that becomes +x. The stamina is needed, as a sprint does not start at 0.
TEST_F(HeroControlTest, KeyboardSprintRunsForwardWithoutTheForwardKeyAndIsNotMoving) {
    MainCamera(90);
    Hero();
    G::playerStamina = 50;
    Steps(5);
    const Vector3 start = Position();
    Input::SetKey(KeyCode::LeftShift, true);
    Steps(30);
    EXPECT_FLOAT_EQ(control->v, 1);
    EXPECT_FALSE(G::isMoving) << "computed from the keys before the sprint forces v";
    EXPECT_NEAR(control->m_Move.x, 1, 1e-4f);
    EXPECT_GT(Position().x - start.x, 1.0f);
}

TEST_F(HeroControlTest, GuideTextFreezesTouchMovement) {
    VehicleInputManager::controlMode = 2;
    MainCamera(90);
    Hero();
    G::isguide = true;
    Steps(5);
    const Vector3 start = Position();
    // The axes stay pushed to the end of the test, so the guide flag is the only thing that
    // differs between the standstill and the run.
    Input::SetAxis("Vertical", 1);
    Input::SetAxis("Horizontal", 1);
    Steps(30);
    EXPECT_EQ(control->h, 0);
    EXPECT_EQ(control->v, 0);
    EXPECT_FALSE(G::isMoving);
    EXPECT_LT((Position() - start).magnitude(), 0.01f);
    G::isguide = false;
    Steps(30);
    EXPECT_TRUE(G::isMoving);
    EXPECT_GT((Position() - start).magnitude(), 0.5f);
}

// `yaw` and `pitch` count only when `camera` is true. `move` is the expected m_Move in world axes.
struct MoveCase {
    const char* name;
    bool camera;
    float yaw, pitch;
    float h, v;
    Vector3 move;
};

class MoveAxesTest : public HeroControlTest, public ::testing::WithParamInterface<MoveCase> {};

// With a camera, m_Move is v times its heading on the ground plus h times its right. At yaw 90 the
// heading is +x and the right is -z, so h = 1 gives {0, 0, -1}. Without a camera, h goes to x and
// v to z unchanged.
TEST_P(MoveAxesTest, MoveFollowsTheCameraHeadingOrTheWorldAxes) {
    const MoveCase& c = GetParam();
    if (c.camera) MainCamera(c.yaw, c.pitch);
    Hero();
    Input::SetAxis("Horizontal", c.h);
    Input::SetAxis("Vertical", c.v);
    Steps(2);
    EXPECT_NEAR(control->m_Move.x, c.move.x, 1e-4f);
    EXPECT_NEAR(control->m_Move.y, c.move.y, 1e-4f);
    EXPECT_NEAR(control->m_Move.z, c.move.z, 1e-4f);
}

// The case with pitch 40 guards the length: the forward vector has only cos 40 = 0.77 of its
// length along the ground, so dropping y without scaling back to 1 would make the hero slower when
// the camera looks down.
INSTANTIATE_TEST_SUITE_P(Cases, MoveAxesTest,
                         ::testing::Values(MoveCase{"NoCameraForward", false, 0, 0, 0, 1, {0, 0, 1}},
                                           MoveCase{"NoCameraRight", false, 0, 0, 1, 0, {1, 0, 0}},
                                           MoveCase{"NoCameraBack", false, 0, 0, 0, -0.5f, {0, 0, -0.5f}},
                                           MoveCase{"CameraEastForward", true, 90, 0, 0, 1, {1, 0, 0}},
                                           MoveCase{"CameraEastRight", true, 90, 0, 1, 0, {0, 0, -1}},
                                           // Pitch is dropped: the heading stays a full unit on the ground.
                                           MoveCase{"CameraLookingDown", true, 90, 40, 0, 1, {1, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The city's bootstrap switches the camera rig on in its own start step, after the hero's control
// started and found no main camera: the control takes the camera as soon as there is one.
TEST_F(HeroControlTest, CameraSwitchedOnAfterTheStartIsFollowed) {
    Camera* cam = MainCamera(90);
    // Switched off before the hero exists, so there is no active camera for the first two steps to
    // find.
    cam->gameObject().SetActive(false);
    Hero();
    Input::SetAxis("Vertical", 1);
    Steps(2);
    EXPECT_NEAR(control->m_Move.z, 1, 1e-4f) << "no camera yet: world axes";
    cam->gameObject().SetActive(true);
    Steps(2);
    EXPECT_EQ(control->m_Cam.get(), &cam->transform());
    EXPECT_EQ(control->TPSCamera.get(), cam);
    EXPECT_NEAR(control->m_Move.x, 1, 1e-4f);
    EXPECT_NEAR(control->m_Move.z, 0, 1e-4f);
    // Measured from here because the steps without a camera were steered along world +z.
    const Vector3 before = Position();
    Steps(50);
    EXPECT_GT(Position().x - before.x, 2);
    EXPECT_NEAR(Yaw(), 90, 2) << "turned to the camera's heading";
}

TEST_F(HeroControlTest, KeysBAndTSwitchActionModeGunsAndZones) {
    TouchController* tc = Touch();
    Hero();
    Steps(1);
    EXPECT_FALSE(G::isShootControlOn);
    // Written after the first frame, so a list read once at the start would miss it. Gun 0 is not
    // in it, which tells the first owned gun apart from a plain default of 0.
    ArrayPrefs::SetIntArray("PurchasedGuns", {1, 2});  // bought during the run
    EXPECT_EQ(ShownZones(*tc), "0 1 2 3 4 5 6 7 8 9 10");

    TapKey(KeyCode::B);
    EXPECT_TRUE(G::isShootControlOn);
    EXPECT_TRUE(G::isChangeControllToFire);
    EXPECT_EQ(G::CurrrentGun, 1) << "the first owned gun";
    EXPECT_EQ(GunsShown(), (std::vector<bool>{false, true, false}));
    // Shoot control hides zones 2, 5 and 6. Switching back below brings them in again and hides 0,
    // 1 and 8; zones 3, 4, 7, 9 and 10 stay in both modes.
    EXPECT_EQ(ShownZones(*tc), "0 1 3 4 7 8 9 10");

    TapKey(KeyCode::T);
    EXPECT_FALSE(G::isShootControlOn);
    EXPECT_EQ(GunsShown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(ShownZones(*tc), "2 3 4 5 6 7 9 10");
}

TEST_F(HeroControlTest, KeyTTappedInAFrameWithoutAPhysicsStepStillSwitches) {
    TouchController* tc = Touch();
    Hero();
    // B is held through a whole physics step, the ordinary case, to get into shoot control before
    // the short tap of T.
    Input::SetKey(KeyCode::B, true);
    Steps(1);
    Input::SetKey(KeyCode::B, false);
    Steps(1);
    ASSERT_TRUE(G::isShootControlOn);
    // Half a step of time: no physics step runs in the frame that sees T go down.
    Input::SetKey(KeyCode::T, true);
    scope.Frames(1, 0.01f);
    // T is already up when the next physics step runs, so the switch can only come from a press
    // that was kept from the frame that saw it.
    Input::SetKey(KeyCode::T, false);
    Steps(2);
    EXPECT_FALSE(G::isShootControlOn);
    EXPECT_EQ(ShownZones(*tc), "2 3 4 5 6 7 9 10");
}

TEST_F(HeroControlTest, TouchSwitchesPickTheSavedGunAndSwapTheButtons) {
    VehicleInputManager::controlMode = 2;
    // Mode 2 takes the gun from this saved choice, where key B in the test above took the first
    // entry of PurchasedGuns.
    PlayerPrefs::SetInt("selectedGun", 2);
    Hero();
    G::haveMiniGun = true;
    Steps(1);
    // Reads the buttons afresh on each call, in the order in which Hero() made them.
    auto shown = [&] {
        std::vector<bool> out;
        for (GameObject* b : buttons) out.push_back(b->activeSelf());
        return out;  // FireBtn, SwitchControlFire, SwitchControlFight, Punch, Kick, transformetionBtn
    };
    Input::SetButton("SwichControlShoot", true);
    Steps(1);
    // The step after the release shows that the mode, the gun and the buttons hold without the
    // button being down.
    Input::SetButton("SwichControlShoot", false);
    Steps(1);
    EXPECT_TRUE(G::isShootControlOn);
    EXPECT_EQ(G::CurrrentGun, 2);
    EXPECT_EQ(GunsShown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true, false, false, false}));
    EXPECT_TRUE(control->ikActive);
    EXPECT_TRUE(anim->GetBool("IsMiniGunShooting"));

    Input::SetButton("SwichControlFight", true);
    Steps(1);
    Input::SetButton("SwichControlFight", false);
    Steps(1);
    EXPECT_FALSE(G::isShootControlOn);
    EXPECT_EQ(GunsShown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, true, true, true}));
    EXPECT_FALSE(control->ikActive);
    EXPECT_FALSE(anim->GetBool("IsMiniGunShooting"));
}

TEST_F(HeroControlTest, LeavingTheExerciseDropsTheItemsAndGivesTheStickBack) {
    TouchController* tc = Touch();
    // The stick starts off and hidden, as it would be during the exercise; otherwise the checks at
    // the end would pass even if nothing gave it back.
    tc->EnableStick(0, false);
    tc->sticks[0].hideGraphics = true;
    Hero();
    G::isBicepEquipment = true;
    Steps(1);
    EXPECT_TRUE(control->gymEquipment[0]->activeSelf());
    EXPECT_TRUE(control->gymEquipment[1]->activeSelf());
    EXPECT_FALSE(control->gymEquipment[2]->activeSelf());
    // Set by hand, so that the check after L proves that leaving clears it.
    anim->SetBool("exbicep", true);

    // L leaves the exercise. One step must undo all of it: the flag, the items, the animator's
    // bool, zone 10 and the stick.
    Input::SetKey(KeyCode::L, true);
    Steps(1);
    EXPECT_FALSE(G::isBicepEquipment);
    for (auto& item : control->gymEquipment) EXPECT_FALSE(item->activeSelf());
    EXPECT_FALSE(anim->GetBool("exbicep"));
    EXPECT_TRUE(tc->zones[10].hideGraphics);
    EXPECT_FALSE(tc->zones[10].reportPresses);
    EXPECT_TRUE(tc->sticks[0].enabled);
    EXPECT_FALSE(tc->sticks[0].hideGraphics);
}

// The mode is set before the first frame and no key is pressed, so shoot control has to come from
// the start itself. The list {2, 0} shows that the first entry counts and not the lowest number,
// and yaw 210 is the camera's 200 plus the 10 degrees of the aiming pose.
TEST_F(HeroControlTest, ShootingModeStartsInShootControlFacingTheCamera) {
    ArrayPrefs::SetIntArray("PurchasedGuns", {2, 0});
    G::Mode = 3;
    TouchController* tc = Touch();
    // Hidden first, so that finding it drawn later shows that the start brought it back.
    tc->HideZone(0);
    MainCamera(200);
    Hero();
    Steps(2);
    EXPECT_TRUE(G::isShootControlOn);
    EXPECT_EQ(G::CurrrentGun, 2);
    EXPECT_EQ(GunsShown(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(tc->zones[0].hideGraphics);
    EXPECT_NEAR(Yaw(), 210, 0.5f);
}

TEST_F(HeroControlTest, HeldShootControlKeepsTheGunOnWithoutRestartingIt) {
    Hero();
    // Gun 0 is still off when the counter is added, so the count starts at 0 and the switch to
    // shoot control makes it 1. Turning the gun off and on again in the 20 steps that follow would
    // raise it further.
    auto* counter = control->GunsObjects[0]->AddComponent<EnableCounter>();
    Steps(1);
    TapKey(KeyCode::B);
    Steps(20);
    EXPECT_TRUE(control->GunsObjects[0]->activeSelf());
    EXPECT_EQ(counter->enables, 1);
}

// `fire` tells whether the button is still held at the end; when false, it is released after the
// same eight steps.
struct TouchFireCase {
    const char* name;
    int ammo;
    bool fire;
    bool aiming, turned, fired;
};

class TouchFireTest : public HeroControlTest, public ::testing::WithParamInterface<TouchFireCase> {};

TEST_P(TouchFireTest, FireButtonShootsOnlyWithAmmunition) {
    const TouchFireCase& c = GetParam();
    VehicleInputManager::controlMode = 2;
    MainCamera(90);
    Hero();
    Steps(1);
    G::isShootControlOn = true;
    G::firtFireTime = 0;
    G::ammoCount = c.ammo;
    Input::SetButton("Fire1", true);
    Steps(8);  // past the first slot of 0.1 s
    if (!c.fire) {
        Input::SetButton("Fire1", false);
        Steps(1);
    }
    EXPECT_EQ(G::shootPos, c.aiming);
    EXPECT_EQ(anim->GetBool("isShooting"), c.aiming);
    // Compared as a bool because without ammunition the hero must not have turned. 100 is the
    // camera's 90 plus 10 degrees.
    EXPECT_EQ(std::abs(Yaw() - 100) < 0.5f, c.turned) << Yaw();
    // A time above 0 means that a shot slot was taken. It stays set after the release, so the
    // released case still counts as fired and turned while it no longer aims.
    EXPECT_EQ(control->nextFireTime > 0, c.fired);
    if (!c.fire) {
        EXPECT_FALSE(Muzzle(0)->activeSelf()) << "released: no muzzle left on";
    }
    EXPECT_EQ(G::ammoCount, c.ammo) << "the launchers count the rounds, not the control";
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchFireTest,
                         ::testing::Values(TouchFireCase{"Held", 20, true, true, true, true},
                                           TouchFireCase{"NoAmmunition", 0, true, false, false, false},
                                           TouchFireCase{"Released", 20, false, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroControlTest, LeftHandFollowsItsTargetOnlyWithIkOn) {
    // The smallest controller the test needs: one looping state on one layer with ikPass on.
    auto ctrl = AnimatorController::FromJson(nlohmann::json::parse(R"({"layers": [{"name": "Base Layer",
        "ikPass": true, "defaultState": "Idle", "states": [{"name": "Idle", "length": 1, "loop": true}]}]})"),
                                             "test controller");
    ASSERT_TRUE(ctrl);
    Hero();
    anim->SetController(ctrl.get());
    GameObject* target = Child(hero, "LeftHandTarget", true);
    target->transform().SetPositionAndRotation({0.3f, 1.2f, 0.4f}, Quaternion::Euler(0, 45, 0));
    control->leftHandObj = &target->transform();
    control->ikActive = true;
    Steps(2);
    EXPECT_EQ(anim->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1);
    EXPECT_EQ(anim->GetIKRotationWeight(AvatarIKGoal::LeftHand), 1);
    // Exact equality is meant, as the goal should be the target's own pose and not one blended
    // towards it. The target is a child of the hero, so its world pose is read after the steps.
    EXPECT_TRUE(anim->GetIKPosition(AvatarIKGoal::LeftHand) == target->transform().position());
    EXPECT_TRUE(anim->GetIKRotation(AvatarIKGoal::LeftHand) == target->transform().rotation());

    // Raised by hand, so that the 0 below shows that the control resets the look-at weight along
    // with the hand's when IK is off.
    anim->SetLookAtWeight(1);
    control->ikActive = false;
    Steps(1);
    EXPECT_EQ(anim->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0);
    EXPECT_EQ(anim->GetIKRotationWeight(AvatarIKGoal::LeftHand), 0);
    EXPECT_EQ(anim->lookAtWeight(), 0);
}

// GunShow and GunHide do nothing while isShootControlOn is false, which is why gun 1 stays on
// after GunHide here. HideAllGuns ignores the flag, so it is the call that clears the guns in
// either mode.
TEST_F(HeroControlTest, GunShowAndHideOnlyActInShootControl) {
    Hero();
    Steps(1);
    G::CurrrentGun = 1;
    control->GunShow();
    EXPECT_EQ(GunsShown(), (std::vector<bool>{false, false, false}));
    G::isShootControlOn = true;
    control->GunShow();
    EXPECT_EQ(GunsShown(), (std::vector<bool>{false, true, false}));
    G::isShootControlOn = false;
    control->GunHide();
    EXPECT_EQ(GunsShown(), (std::vector<bool>{false, true, false}));
    control->HideAllGuns();
    EXPECT_EQ(GunsShown(), (std::vector<bool>{false, false, false}));
}

}  // namespace
