// Swimming and drowning through real pool contacts, water footsteps with overlapping water volumes,
// the ledge trigger, the stunt hand-over and the clothing refresh the HUD calls when its store closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/GameUI.h"
#include "platform/core/GameObject.h"
#include "platform/packages/HeadLookController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/CharacterStuntControl.h"
#include "player/CharaterUpgradeController.h"
#include "player/EdgeClimbTriggerActivate.h"
#include "player/FootStepController.h"
#include "player/SwimmingController.h"
#include "player/SwimmingStartVolume.h"
#include "state/MissionsPort.h"
#include "support/GameTest.h"
#include "support/HeroRig.h"
#include "support/HudRig.h"

namespace {

using G = GlobalConstant;

// Far from every volume of a test.
const Vector3 kAway{0, 0, 50};

// The hero rig (no gravity, nothing to stand on) with the swimming and footstep hooks and the head
// look; achievement reports are recorded instead of reaching an updater.
class SwimTest : public GameTest {
protected:
    SwimTest() {
        Physics::gravity = Vector3::zero();
        savedHooks = MissionsPort::hooks();
        MissionsPort::hooks().addAchievement = [](const std::string& name, float progress) {
            reports().push_back(name + " " + std::to_string(static_cast<int>(progress)));
        };
        reports().clear();
        rigs::Hero rig = rigs::MakeHero("Hero", kAway);
        hero = rig.go;
        body = rig.body;
        body->useGravity = false;
        rig.mover->SetEnabled(false);  // nobody drives it: the tests place the hero by hand
        headLook = hero->AddComponent<HeadLookController>();
        swim = hero->AddComponent<SwimmingController>();
        hero->AddComponent<FootStepController>();
        Step(1);
    }
    ~SwimTest() override {
        MissionsPort::hooks() = savedHooks;
        Physics::gravity = {0, -9.81f, 0};
    }

    static std::vector<std::string>& reports() {
        static std::vector<std::string> r;
        return r;
    }
    void Step(int n) { scope.Frames(n, 0.02f); }
    void Seconds(float s) { scope.Seconds(s, 0.02f); }
    // A trigger volume 4 m wide at `at` (static: the hero's body makes the pair).
    GameObject* Volume(const std::string& tag, const Vector3& at, const Vector3& size = {4, 2, 4}) {
        GameObject* go = GameObject::Create(tag + "Volume");
        go->tag = tag;
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        return go;
    }
    void PlaceHero(const Vector3& at) {
        hero->transform().SetPosition(at);
        body->velocity = Vector3::zero();
    }

    MissionsPort::Hooks savedHooks;
    GameObject* hero = nullptr;
    Rigidbody* body = nullptr;
    HeadLookController* headLook = nullptr;
    SwimmingController* swim = nullptr;
};

TEST_F(SwimTest, OneStepInAPoolDrainsTenPointsASecondUntilDeathAlsoAfterLeaving) {
    Volume("pool", {0, 1, 0});
    PlaceHero({0, 0, 0});
    Step(1);  // the step the hero enters: no stay yet
    EXPECT_EQ(swim->drainsStarted(), 0);
    Step(1);  // one step staying inside
    PlaceHero(kAway);
    Step(1);  // out again
    ASSERT_EQ(swim->drainsStarted(), 1);
    EXPECT_FALSE(G::isSwmming);

    // One point every 0.1 s, the first 0.2 s after the drain started; leaving cancels nothing: the
    // hundredth point goes 0.2 + 9.9 s after the step in the water, and the drain goes on after.
    Seconds(1.0f);
    EXPECT_NEAR(G::playerHealth, 91, 1);
    int steps = 0;
    while (G::playerHealth > 0 && steps < 1000) {
        Step(1);
        ++steps;
    }
    EXPECT_NEAR(1.0f + steps * 0.02f, 10.1f, 0.05f);
    EXPECT_FLOAT_EQ(G::playerHealth, 0);
    Seconds(1.0f);
    EXPECT_NEAR(G::playerHealth, -10, 1);
    EXPECT_EQ(swim->drainsStarted(), 1);
}

TEST_F(SwimTest, StayingInAPoolAddsADrainEveryStepUntilHealthIsBelowZero) {
    // A fist of his, a trigger volume on his body, is in the water as well: still one drain a step.
    GameObject* fist = GameObject::Create("Fist");
    fist->transform().SetParent(&hero->transform());
    fist->transform().SetLocalPosition({0.4f, 1.2f, 0});
    auto* sphere = fist->AddComponent<SphereCollider>();
    sphere->radius = 0.1f;
    sphere->isTrigger = true;
    Volume("pool", {0, 1, 0});
    PlaceHero({0, 0, 0});
    Step(11);  // entering, then ten steps inside
    EXPECT_EQ(swim->drainsStarted(), 10);
    float diedAt = -1;
    for (int step = 12; step <= 50 && diedAt < 0; ++step) {
        Step(1);
        if (G::playerHealth <= 0) diedAt = step * 0.02f;
    }
    ASSERT_GT(diedAt, 0) << "still alive after one second in the pool";
    EXPECT_LT(diedAt, 1.0f);
    // The drains pile up one a step; none is added once health is below 0.
    Step(5);
    ASSERT_LT(G::playerHealth, 0);
    const int drains = swim->drainsStarted();
    EXPECT_GT(drains, 10);
    Step(25);
    EXPECT_EQ(swim->drainsStarted(), drains);
}

TEST_F(SwimTest, DrowningAchievementOnlyWhenATickLeavesExactlyOne) {
    struct Case {
        float health;
        int ticks;
        int reports;
    } cases[] = {
        {100, 100, 1},   // passes through 1 on the way down
        {2, 1, 1},       // the one tick lands on 1
        {1, 3, 0},       // starts at 1: no tick leaves 1
        {50.5f, 60, 0},  // an odd hit before: 1.5, then 0.5, never 1
        {0.5f, 5, 0},
    };
    for (const Case& c : cases) {
        reports().clear();
        G::playerHealth = c.health;
        for (int i = 0; i < c.ticks; ++i) swim->DecreaseHp();
        EXPECT_FLOAT_EQ(G::playerHealth, c.health - c.ticks) << c.health;
        ASSERT_EQ(static_cast<int>(reports().size()), c.reports) << c.health;
        if (c.reports) {
            EXPECT_EQ(reports()[0], "DIE BY DROWNING 1");
        }
    }
}

TEST_F(SwimTest, SwimmingFromTheSceneCallUntilThePoolIsLeft) {
    Volume("pool", {0, 1, 0});
    PlaceHero({0, 0, 0});
    Step(1);
    swim->SwimngOnVehicle();
    EXPECT_TRUE(swim->isSwimming);
    EXPECT_TRUE(G::isSwmming);
    EXPECT_FALSE(headLook->enabled());

    // Leaving another kind of volume changes nothing; leaving the pool ends the swim.
    Volume("water", {0, 1, 0}, {1, 2, 1});
    Step(2);
    PlaceHero({1.5f, 0, 0});
    Step(2);
    EXPECT_TRUE(G::isSwmming);
    PlaceHero(kAway);
    Step(1);
    EXPECT_FALSE(swim->isSwimming);
    EXPECT_FALSE(G::isSwmming);
    EXPECT_TRUE(headLook->enabled());
    EXPECT_TRUE(body->useGravity);
}

// The pool's surface volume starts the swim while the hero's body is in it: any of his colliders
// leaving the pool volume ends the swim (a fist swinging out at the edge), and the surface takes it
// up again at the next step as long as his body is still in the water.
TEST_F(SwimTest, SurfaceStartsTheSwimAndTakesItUpAgainAfterALimbLeftThePool) {
    GameObject* fist = GameObject::Create("Fist");
    fist->transform().SetParent(&hero->transform());
    fist->transform().SetLocalPosition({0.4f, 1.2f, 0});
    auto* sphere = fist->AddComponent<SphereCollider>();
    sphere->radius = 0.1f;
    sphere->isTrigger = true;
    Volume("pool", {0, 1, 0});
    Volume("Untagged", {0, 1, 0}, {4, 0.2f, 4})->AddComponent<SwimmingStartVolume>();
    PlaceHero({0, 0, 0});
    Step(2);
    EXPECT_TRUE(swim->isSwimming);
    EXPECT_TRUE(G::isSwmming);

    fist->transform().SetLocalPosition({3, 1.2f, 0});  // out over the edge
    Step(1);
    EXPECT_FALSE(G::isSwmming);
    Step(1);
    EXPECT_TRUE(G::isSwmming);

    PlaceHero(kAway);  // the whole hero out
    Step(3);
    EXPECT_FALSE(G::isSwmming);
    EXPECT_FALSE(swim->isSwimming);
}

TEST_F(SwimTest, LeavingOneWaterVolumeInsideAnotherClearsTheWaterFlag) {
    // Two overlapping puddles along x: A over [-2, 2], B over [1, 5].
    Volume("water", {0, 1, 0});
    Volume("water", {3, 1, 0});
    Volume("Untagged", {3, 1, 0}, {8, 2, 8});
    const struct {
        float x;
        bool water;
    } walk[] = {{0, true}, {1.5f, true}, {3.5f, false}, {1.5f, true}, {10, false}};
    // 1.5 lies in both, 3.5 only in B: leaving A there clears the flag although B still holds him;
    // walking back into A raises it again.
    for (const auto& at : walk) {
        PlaceHero({at.x, 0, 0});
        Step(2);
        EXPECT_EQ(G::isWalkOnWater, at.water) << "at x " << at.x;
    }
}

TEST_F(SwimTest, LedgeVolumeArmsItsTriggerOnAnyContact) {
    GameObject* ledge = Volume("Untagged", {0, 1, 0});
    GameObject* armed = GameObject::Create("LedgeTop");
    auto* top = armed->AddComponent<BoxCollider>();
    top->isTrigger = true;
    top->SetEnabled(false);
    ledge->AddComponent<EdgeClimbTriggerActivate>()->triggerToActivate = top;
    Step(2);
    EXPECT_FALSE(top->enabled());
    PlaceHero({0, 0, 0});
    Step(2);
    EXPECT_TRUE(top->enabled());
}

TEST_F(SwimTest, StuntHandOverAndLanding) {
    GameObject* stunt = GameObject::Create("StuntRig");
    auto* control = stunt->AddComponent<CharacterStuntControl>();
    GameObject* spark = GameObject::Create("Sparks");
    GameObject* next = GameObject::Create("NextRig");
    next->SetActive(false);
    control->particle = spark;
    control->other = {next, nullptr};  // an empty slot in scene data is skipped
    control->Land();                   // no animator: the particle still goes out
    EXPECT_FALSE(spark->activeSelf());
    control->ActiveOther();
    EXPECT_TRUE(next->activeSelf());
    EXPECT_FALSE(stunt->activeSelf());
}

TEST_F(SwimTest, ClosingTheGameplayStoreTakesEveryClothingVariantOff) {
    rigs::Hud hud = rigs::MakeHud();
    GameObject* wardrobe = GameObject::Create("Wardrobe");
    auto* clothes = wardrobe->AddComponent<CharaterUpgradeController>();
    std::vector<GameObject*> variants;
    for (const char* name : {"Skin0", "Skin1", "Shirt0", "Pents0"})
        variants.push_back(GameObject::Create(name));
    clothes->skins = {variants[0], variants[1]};
    clothes->shirts = {variants[2]};
    clothes->pents = {variants[3], nullptr};
    Step(1);  // the HUD's Start finds the controller
    ASSERT_EQ(hud.ui->updateCharacter.get(), clothes);
    hud.ui->btnClick("btnCloseStore");
    for (GameObject* v : variants) EXPECT_FALSE(v->activeSelf()) << v->name;
}

}  // namespace
