// The first-person kit: the body walking on real physics, the look, the gun's shots along the view
// through a real ray, its magazine and rate, a new life and the pause.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/input/Cursor.h"
#include "platform/packages/FirstPersonBody.h"
#include "platform/packages/FirstPersonLook.h"
#include "platform/packages/FirstPersonPause.h"
#include "platform/packages/GunCamera.h"
#include "platform/packages/HitScanGun.h"
#include "platform/packages/ShotTarget.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "support/GameTest.h"

namespace {

// Counts the shots that reach it, with where they hit.
class CountingTarget : public Behaviour, public ShotTarget {
    GP_OBJECT(CountingTarget, Behaviour)
public:
    int shots = 0;
    Vector3 lastPoint;
    // Overwrites lastPoint on each hit, so it holds the latest shot only; shots tells whether
    // there was one at all.
    void OnShot(const RaycastHit& hit) override {
        ++shots;
        lastPoint = hit.point;
    }
};

}  // namespace
// The anonymous namespace is closed before this line and opened again after it, so the macro
// expands at global scope. The class is still visible here, being in the same translation unit.
GP_REGISTER(CountingTarget)

namespace {

// Builds the whole kit for each test: body, look and pause on the player, the camera as its child
// at eye height, and the gun as a child of the camera. Turning the body carries all of it, while
// tilting the camera moves only the view and the gun.
class KitTest : public GameTest {
protected:
    KitTest() {
        // Gravity is a global, so it is set here for the jump and fall numbers below to rest on a
        // known value.
        Physics::gravity = {0, -9.81f, 0};
        // One metre thick and centred at -0.5, so the walking surface is y = 0. It reaches 40 m
        // each way from the origin, where the player is created.
        Box("Ground", {0, -0.5f, 0}, {80, 1, 80});
        GameObject* p = GameObject::Create("Player");
        body = p->AddComponent<FirstPersonBody>();
        look = p->AddComponent<FirstPersonLook>();
        pause = p->AddComponent<FirstPersonPause>();
        GameObject* c = GameObject::Create("GunCamera");
        c->transform().SetParent(&p->transform(), false);
        c->transform().SetLocalPosition({0, 1.65f, 0});
        c->AddComponent<Camera>();
        view = c->AddComponent<GunCamera>();
        look->head = &c->transform();
        GameObject* g = GameObject::Create("Gun");
        g->transform().SetParent(&c->transform(), false);
        g->transform().SetLocalPosition({0.25f, -0.2f, 0.5f});
        gun = g->AddComponent<HitScanGun>();
    }
    // Both values are global and would outlive the fixture: a test that ended paused would leave
    // the next one with a time scale of 0.
    ~KitTest() override {
        Time::timeScale = 1;
        Cursor::lockState = CursorLockMode::None;
    }
    // The position is the box's centre. The size goes to the collider and not to the transform's
    // scale, so an object parented to a box keeps its own size.
    static GameObject* Box(const std::string& name, const Vector3& at, const Vector3& size) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    // Input enters through the body, and the look, the gun and the pause react to it as well. Held
    // values and look deltas count again on every frame until the next Feed replaces them; presses
    // wait until they are taken.
    void Feed(FirstPersonInput in) { body->Feed(in); }
    // Advances in steps of 0.02 s, the frame grid that the shot timing further down is worked out
    // on.
    void Run(float seconds) { scope.Seconds(seconds, 0.02f); }
    Vector3 Where() const { return body->transform().position(); }

    FirstPersonBody* body;
    FirstPersonLook* look;
    FirstPersonPause* pause;
    GunCamera* view;
    HitScanGun* gun;
};

struct GaitCase {
    const char* name;
    FirstPersonInput in;
    Vector3 velocity;  // after a second, in the body's frame (it faces +z)
};

class GaitTest : public KitTest, public ::testing::WithParamInterface<GaitCase> {};

TEST_P(GaitTest, ReachesTheSpeedOfItsGaitAlongTheInput) {
    Run(0.3f);  // settle on the ground
    ASSERT_TRUE(body->isGrounded());
    Feed(GetParam().in);
    Run(1.0f);
    const Vector3 v = body->body()->velocity;
    // The ground's contact friction takes a little of each step's speed (under 2 %).
    auto near = [](float expected) { return 0.02f + 0.02f * std::abs(expected); };
    // The allowance is 0.1 for an expected speed of 4, and still 0.02 on an axis that should not
    // move at all.
    EXPECT_NEAR(v.x, GetParam().velocity.x, near(GetParam().velocity.x));
    EXPECT_NEAR(v.z, GetParam().velocity.z, near(GetParam().velocity.z));
    EXPECT_NEAR(v.y, 0, 0.05f) << "stays on the ground";
}

// Walking is 4 m/s in any direction, so a full diagonal gives 4 / sqrt(2) = 2.828 on each axis.
// Sprint raises only the forward gait, crouch wins over sprint when both are held, and half a
// stick gives half the speed.
INSTANTIATE_TEST_SUITE_P(
    Gaits, GaitTest,
    ::testing::Values(GaitCase{"walk", {.moveY = 1}, {0, 0, 4}}, GaitCase{"back", {.moveY = -1}, {0, 0, -4}},
                      GaitCase{"strafe", {.moveX = 1}, {4, 0, 0}},
                      // diagonals are no faster than straight on
                      GaitCase{"diagonal", {.moveX = 1, .moveY = 1}, {2.828f, 0, 2.828f}},
                      GaitCase{"sprint", {.moveY = 1, .sprintHold = true}, {0, 0, 6.5f}},
                      GaitCase{"sprintSideways", {.moveX = -1, .sprintHold = true}, {-4, 0, 0}},
                      GaitCase{"crouch", {.moveY = 1, .crouchHold = true, .sprintHold = true}, {0, 0, 2}},
                      GaitCase{"half", {.moveY = 0.5f}, {0, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitTest, WalksWhereTheLookTurnsIt) {
    Run(0.3f);
    Feed({.lookX = 45});  // 45 units x 2 degrees: a quarter turn to the right
    scope.Frames(1);
    // Replaces the look input after exactly one frame; left in place, it would turn the body
    // another 90 degrees on the next frame.
    Feed({.moveY = 1});
    Run(1.0f);
    EXPECT_NEAR(look->yaw(), 90, 1e-3f);
    EXPECT_NEAR(body->body()->velocity.x, 4, 0.1f);
    EXPECT_NEAR(body->body()->velocity.z, 0, 0.02f);
    EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked) << "plays with a captured cursor";
}

TEST_F(KitTest, PitchTiltsOnlyTheHeadAndIsClamped) {
    Feed({.lookY = 20});  // up 40 degrees
    scope.Frames(1);
    // Looking up is a negative pitch, so the limit reached below is minPitch.
    EXPECT_NEAR(look->pitch(), -40, 1e-3f);
    EXPECT_NEAR(view->transform().forward().y, std::sin(40 * 3.14159265f / 180), 1e-3f);
    EXPECT_NEAR(body->transform().forward().y, 0, 1e-5f);
    // Three frames of 40 degrees would reach -120. The clamp yields the limit itself, hence the
    // exact comparison.
    scope.Frames(2);  // the same look again each frame: past the limit
    EXPECT_EQ(look->pitch(), look->minPitch);
}

TEST_F(KitTest, JumpsOnlyFromTheGroundAndOncePerPress) {
    Run(0.3f);
    Feed({.jumpPress = true});
    Feed({});  // the press was in an earlier frame: it is kept until a physics step takes it
    Run(0.1f);
    EXPECT_GT(body->body()->velocity.y, 3);
    Run(0.2f);
    const float rising = Where().y;
    Feed({.jumpPress = true});  // in the air: no second jump
    Run(0.1f);
    // Gravity has taken about 3.9 m/s off the take-off speed in the 0.4 s since the jump; a second
    // jump would show up as fresh upward speed.
    EXPECT_LT(body->body()->velocity.y, 2);
    EXPECT_GT(Where().y, rising - 0.2f);
    Run(1.5f);
    EXPECT_TRUE(body->isGrounded());
    EXPECT_NEAR(Where().y, 0, 0.05f);
}

TEST_F(KitTest, StaysCrouchedUnderALowCeilingAndLowersTheEyes) {
    Run(0.3f);
    Feed({.crouchHold = true});
    Run(0.5f);
    ASSERT_TRUE(body->isCrouching());
    EXPECT_NEAR(view->transform().localPosition().y, body->crouchHeight - body->eyeBelowTop, 0.02f);
    // Added only once the body is low, since its underside at 1.35 m would cut into a standing
    // capsule. It covers 2 m each way from the origin.
    Box("Ceiling", {0, 1.45f, 0}, {4, 0.2f, 4});  // 1.35 m of room: enough to crouch, not to stand
    Run(0.1f);
    Feed({});
    Run(0.5f);
    EXPECT_TRUE(body->isCrouching()) << "no room to stand";
    Feed({.moveY = 1});
    // At the crouch speed of 2 m/s this is about 3 m, past the ceiling's edge at 2 m. The body
    // then stands up by itself, as crouch is no longer held.
    Run(1.5f);  // out from under it
    EXPECT_FALSE(body->isCrouching());
    EXPECT_NEAR(body->GetComponent<CapsuleCollider>()->height, body->standHeight, 1e-5f);
}

TEST_F(KitTest, AShotHitsTheNearestTargetAlongTheViewAndPlacesItsImpact) {
    GameObject* near = Box("Near", {0, 1.65f, 8}, {1, 1, 0.2f});
    GameObject* nearPart = Box("NearPart", {0, 1.65f, 7.8f}, {0.5f, 0.5f, 0.2f});
    // Keeps the world position while parenting; taken as a local position, z = 7.8 would put the
    // part at 15.8, behind the far box.
    nearPart->transform().SetParent(&near->transform(), true);
    GameObject* far = Box("Far", {0, 1.65f, 15}, {1, 1, 0.2f});
    auto* a = near->AddComponent<CountingTarget>();
    auto* b = far->AddComponent<CountingTarget>();
    Run(0.3f);
    ASSERT_TRUE(gun->Fire());
    EXPECT_EQ(a->shots, 1) << "a child's collider counts for its parent's target";
    EXPECT_EQ(b->shots, 0) << "the nearer one stops the ray";
    // The part's front face is at 7.8 - 0.1 = 7.7, while the parent's own face is at 7.9, so this
    // also tells which collider was hit.
    EXPECT_NEAR(a->lastPoint.z, 7.7f, 0.02f);
    EXPECT_EQ(gun->hits, 1);

    Feed({.lookX = 10});  // 20 degrees to the right: the ray misses both
    scope.Frames(1);
    // A miss is still a shot: Fire returns true and only hits stays as it was. At 20 degrees the
    // ray passes 2.9 m beside the near box and 5.5 m beside the far one, each half a metre wide to
    // a side.
    EXPECT_TRUE(gun->Fire());
    EXPECT_EQ(a->shots + b->shots, 1);
    EXPECT_EQ(gun->hits, 1);
}

TEST_F(KitTest, HeldFireEmptiesTheMagazineAtItsRateThenReloadsFromTheReserve) {
    Run(0.3f);
    gun->fireRate = 0.11f;  // off the frame grid: each shot lands on a frame well past the last + rate
    gun->magazineSize = gun->ammoInMagazine = 5;
    gun->reserveAmmo = 7;
    gun->ammoText = GameObject::Create("AmmoText")->AddComponent<Text>();
    Feed({.fireHold = true});
    Run(0.35f);
    // With the first shot on the first step, at 0.02 s, the next are due at 0.13 and 0.25 and land
    // on the steps at 0.14 and 0.26. The fourth would come at 0.38.
    EXPECT_EQ(gun->shotsFired, 3);
    EXPECT_EQ(gun->ammoText->text, "2");
    Run(0.5f);
    EXPECT_EQ(gun->shotsFired, 5) << "one magazine";
    EXPECT_TRUE(gun->isReloading) << "fire held on an empty magazine reloads";
    EXPECT_EQ(gun->ammoText->text, "RELOAD");
    Feed({});
    Run(gun->reloadTime + 0.1f);
    EXPECT_FALSE(gun->isReloading);
    EXPECT_EQ(gun->ammoInMagazine, 5);
    // The full magazine of 5 came out of the reserve of 7.
    EXPECT_EQ(gun->reserveAmmo, 2);

    // Direct calls are not held to fireRate: these two in a row leave 3 rounds, so the reload
    // needs exactly the 2 in reserve.
    gun->Fire();
    gun->Fire();
    Feed({.reloadPress = true});
    Feed({});  // a press is kept until the gun takes it
    scope.Frames(1);
    EXPECT_TRUE(gun->isReloading);
    EXPECT_FALSE(gun->Fire()) << "no shot while reloading";
    Run(gun->reloadTime + 0.1f);
    EXPECT_EQ(gun->ammoInMagazine, 5) << "the last two rounds of the reserve";
    EXPECT_EQ(gun->reserveAmmo, 0);
    Feed({.fireHold = true});
    Run(3);
    // All the rounds there were: 5 in the magazine and 7 in reserve, fired as 5, 2 and 5.
    EXPECT_EQ(gun->shotsFired, 12);
    EXPECT_EQ(gun->ammoInMagazine, 0);
    EXPECT_FALSE(gun->isReloading) << "nothing left to load";
}

TEST_F(KitTest, FallingOffStartsANewLifeAtTheSpawnWithoutInput) {
    Run(0.3f);
    body->fallLimit = -2;
    // Beyond the ground's edge at 40 and half a metre above the limit, a drop of about 0.32 s, so
    // the new life starts within the run below.
    body->transform().SetPosition({50, -1.5f, 50});  // off the ground's edge
    Feed({.moveY = 1, .fireHold = true});
    Run(0.5f);
    EXPECT_TRUE(body->restarting);
    EXPECT_NEAR((Where() - Vector3(0, 0, 0)).magnitude(), 0, 0.1f);
    EXPECT_FALSE(body->input().fireHold) << "what it was fed is dropped";
    Feed({.moveY = 1});
    EXPECT_EQ(body->input().moveY, 0) << "and nothing is taken while it restarts";
    // The restart began during the previous run, so a full restartTime from here is sure to
    // outlast it.
    Run(body->restartTime);
    EXPECT_FALSE(body->restarting);
}

TEST_F(KitTest, PausePressStopsTimeHoldsTheBodyAndTheNextResumes) {
    GameObject* panel = GameObject::Create("PausePanel");
    pause->pausePanel = panel;
    Run(0.3f);
    Feed({.moveY = 1, .pausePress = true});
    scope.Frames(1);
    EXPECT_TRUE(pause->isPaused);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None) << "free for the panel's buttons";
    EXPECT_EQ(body->input().moveY, 0);
    Feed({.pausePress = true});
    // Time stands still at scale 0, but frames still go by, and the pause takes its press from
    // them. Were it tied to game time, nothing could resume it.
    scope.Frames(2);
    EXPECT_FALSE(pause->isPaused);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(KitTest, AnOverlayHoldsTheBodyAndKeepsThePauseShut) {
    GameObject* end = GameObject::Create("LevelComplete");
    pause->overlays = {end};
    Run(0.3f);
    Feed({.moveY = 1, .fireHold = true, .pausePress = true});
    // The object in overlays is active, so this frame must neither open the pause nor let the held
    // fire through, though both were fed.
    scope.Frames(1);
    EXPECT_FALSE(pause->isPaused);
    EXPECT_TRUE(body->held());
    EXPECT_EQ(gun->shotsFired, 0);
    end->SetActive(false);
    scope.Frames(1);
    EXPECT_FALSE(body->held());
    Feed({.fireHold = true});
    scope.Frames(1);
    EXPECT_GE(gun->shotsFired, 1);
}

}  // namespace
