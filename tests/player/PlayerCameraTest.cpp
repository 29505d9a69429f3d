// The orbit camera: look input, pitch limits, framing, line of sight, the crosshair ray that applies
// the hero's gunshots, the crosshair drawing and the underwater overlay, in small scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/device/Screen.h"
#include "platform/input/Cursor.h"
#include "platform/packages/HeadLookController.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenBatch.h"
#include "platform/render/Texture.h"
#include "player/CursorHit.h"
#include "player/LookAtHead.h"
#include "player/PlayerCamera.h"
#include "state/GlobalConstant.h"
#include "state/StatusInGame.h"
#include "support/GameTest.h"

namespace {

constexpr int kObstacleLayer = 16;

// A hero at the origin and the main camera behind it, looking along +z, as the city places them.
class PlayerCameraTest : public GameTest {
protected:
    PlayerCameraTest() {
        VehicleInputManager::controlMode = 1;
        hero = GameObject::Create("Hero");
        hero->tag = "Player";
        camObj = GameObject::Create("Main Camera");
        camObj->tag = "MainCamera";
        camObj->transform().SetPosition({0, 0, -3});
        camObj->AddComponent<Camera>();
        cam = camObj->AddComponent<PlayerCamera>();
        // The city's smoothing: the sway point and the position share one velocity, which keeps
        // up with a running hero only at short smoothing times.
        cam->smoothTime = 0.05f;
        cam->smoothRotate = 0.05f;
    }
    ~PlayerCameraTest() override {
        VehicleInputManager::controlMode = 1;
        Cursor::visible = true;
    }

    // A static box; solid unless it is a trigger.
    GameObject* Box(const char* name, const char* tag, const Vector3& at, const Vector3& size,
                    bool trigger = false, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->tag = tag;
        go->layer = layer;
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return go;
    }
    // A target straight ahead of the camera, whatever the camera does in the meantime: a wall
    // across the whole view, between hero and camera's look.
    GameObject* Target(const char* tag) {
        GameObject* go = Box("Target", tag, {0, 0, 20}, {400, 400, 1});
        go->AddComponent<StatusInGame>();
        return go;
    }
    void Look(float mx, float my) {
        Input::SetAxis("Mouse X", mx);
        Input::SetAxis("Mouse Y", my);
    }
    Vector3 CamPos() const { return camObj->transform().position(); }

    GameObject* hero;
    GameObject* camObj;
    PlayerCamera* cam;
};

TEST_F(PlayerCameraTest, StartTakesHeroAndPlacementAnglesAndSavesTheNormalFraming) {
    camObj->transform().SetEulerAngles({-10, 90, 0});
    cam->cameraDistance = 3;
    cam->targetOffset = {0.4f, 1.2f, 0};
    cam->visibleMouseCursor = false;
    GlobalConstant::isPause = true;
    scope.Frames(1);
    EXPECT_EQ(cam->target.get(), &hero->transform());
    EXPECT_FALSE(GlobalConstant::isPause);
    EXPECT_FALSE(Cursor::visible);
    EXPECT_NEAR(cam->x, 90, 1e-3f);
    // A camera placed looking slightly up starts just above the horizon, not at a limit.
    EXPECT_NEAR(cam->y, -10, 1e-3f);
    EXPECT_FLOAT_EQ(cam->temp_CameraDistance, 3);
    EXPECT_EQ(cam->temp_offset, Vector3(0.4f, 1.2f, 0));
}

// Pitch is clamped right after the frame's look input, so the raw pitch never leaves the limits
// while the smoothed one creeps up to the limit from inside.
TEST_F(PlayerCameraTest, PitchIsClampedBeforeSmoothing) {
    struct Case {
        float mouseY;
        float limit;
    } cases[] = {{-10, 60}, {10, -40}};  // mouse down pitches down (y grows), mouse up pitches up
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        cam->x = cam->y = cam->xSmooth = cam->ySmooth = 0;
        cam->yVelocity = 0;
        Look(0, c.mouseY);
        float lastSmooth = 0;
        for (int i = 0; i < 60; ++i) {
            scope.Frames(1);
            ASSERT_GE(cam->y, -40);
            ASSERT_LE(cam->y, 60);
            ASSERT_GE(cam->ySmooth, -40);
            ASSERT_LE(cam->ySmooth, 60);
            // Monotone toward the limit: no overshoot from a pitch that ran past it.
            ASSERT_GE(std::fabs(cam->ySmooth), std::fabs(lastSmooth) - 1e-4f);
            lastSmooth = cam->ySmooth;
        }
        EXPECT_FLOAT_EQ(cam->y, c.limit);
        EXPECT_NEAR(cam->ySmooth, c.limit, 0.5f);
        Look(0, 0);
        scope.Frames(1);
    }
}

// Look input turns by a fixed 0.02 share per frame, so the turn per frame is the same at any frame
// rate; only keyboard control moves the aim sway, and modes other than 1 and 2 do not look at all.
TEST_F(PlayerCameraTest, LookTurnsAFixedAmountPerFrameInKeyboardAndTouchModes) {
    struct Case {
        int mode;
        float dt;
        float turnPerFrame;
        bool sway;
    } cases[] = {
        {1, 1.0f / 30, 3, true},  {1, 1.0f / 60, 3, true},  {1, 1.0f / 120, 3, true},
        {2, 1.0f / 60, 3, false}, {3, 1.0f / 60, 0, false},
    };
    scope.Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " dt " << c.dt);
        VehicleInputManager::controlMode = c.mode;
        cam->xSmooth2 = cam->ySmooth2 = cam->xSmooth2Velocity = cam->ySmooth2Velocity = 0;
        Look(1, -1);
        scope.Frames(1, c.dt);  // the axes take effect in this frame
        const float x0 = cam->x, y0 = cam->y;
        scope.Frames(10, c.dt);
        // xSpeed 150 x 0.02 = 3 degrees a frame; pitch the opposite way of the axis.
        EXPECT_NEAR(cam->x - x0, 10 * c.turnPerFrame, 1e-3f);
        EXPECT_NEAR(cam->y - y0, 10 * c.turnPerFrame, 1e-3f);
        if (c.sway) {
            EXPECT_GT(cam->xSmooth2, 0.1f);
            EXPECT_LT(cam->ySmooth2, -0.1f);
        } else {
            EXPECT_EQ(cam->xSmooth2, 0);
            EXPECT_EQ(cam->ySmooth2, 0);
        }
        Look(0, 0);
        cam->y = 0;
        scope.Frames(1, c.dt);
    }
}

TEST_F(PlayerCameraTest, YawAccumulatesWithoutWrapping) {
    Look(10, 0);  // 30 degrees a frame
    scope.Frames(40);
    EXPECT_GT(cam->x, 1000);
}

// Only layers in lineOfSightMask pull the camera in front of an obstacle between it and the hero.
TEST_F(PlayerCameraTest, OnlyMaskedObstaclesPullTheCameraIn) {
    struct Case {
        LayerMask mask;
        bool pulledIn;
    } cases[] = {{LayerMask(0), false}, {LayerMask(1 << kObstacleLayer), true}, {LayerMask(1 << 3), false}};
    GameObject* wall = Box("Wall", "Untagged", {0, 0, -1.2f}, {4, 4, 0.2f}, false, kObstacleLayer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask.value);
        cam->lineOfSightMask = c.mask;
        camObj->transform().SetPosition({0, 0, -3});
        scope.Seconds(3);
        // Straight behind the hero: 2.5 back, 0.1 forward of that; in front of the wall when pulled in.
        const float z = CamPos().z;
        if (c.pulledIn) {
            EXPECT_GT(z, -1.1f);
            EXPECT_LT(cam->AdjustLineOfSight(hero->transform().position(), Vector3::back()), 1.2f);
        } else {
            EXPECT_NEAR(z, -2.4f, 0.02f);
            EXPECT_FLOAT_EQ(cam->AdjustLineOfSight(hero->transform().position(), Vector3::back()),
                            cam->distance);
        }
    }
    (void)wall;
}

// The hero as the city builds it (a 1.8 m capsule of radius 0.3, feet at its origin) standing at
// `feet`, and the city's framing.
class CameraAroundHeroTest : public PlayerCameraTest {
protected:
    void CityHero(const Vector3& feet = Vector3::zero()) {
        hero->transform().SetPosition(feet);
        auto* capsule = hero->AddComponent<CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        hero->AddComponent<Rigidbody>()->isKinematic = true;
        cam->cameraDistance = 3.2f;
        cam->targetOffset = {0.4f, 1.6f, 0};
        cam->ShotingCameraDistanc = 1.6f;
        cam->ShootingtargetOffset = {0.6f, 1.5f, 0};
        camObj->transform().SetPosition(feet + Vector3(0, 2, -3));
    }
    // How far a point is outside the hero's capsule (negative inside).
    float OutsideHero(const Vector3& p) const {
        const Vector3 feet = hero->transform().position();
        const Vector3 axis(feet.x, std::clamp(p.y, feet.y + 0.3f, feet.y + 1.5f), feet.z);
        return (p - axis).magnitude() - 0.3f;
    }
    void Aim(float yaw, float pitch) {
        cam->x = cam->xSmooth = yaw;
        cam->y = cam->ySmooth = pitch;
    }
};

// A wall right behind the hero pulls the camera in only to just outside the hero, at any pitch and
// in either framing, also when the framing itself would put the camera at the hero's centre.
TEST_F(CameraAroundHeroTest, NeverEndsInsideTheHero) {
    Box("Ground", "Untagged", {0, -0.5f, 0}, {100, 1, 100});
    CityHero();
    Box("Wall", "Untagged", {0, 2, -0.4f}, {6, 6, 0.1f}, false, kObstacleLayer);
    cam->lineOfSightMask = LayerMask(1 << kObstacleLayer);
    scope.Frames(1);
    struct Case {
        float pitch;
        bool aiming;
        float aimDistance;
    } cases[] = {{0, false, 1.6f}, {30, false, 1.6f}, {-30, false, 1.6f}, {60, false, 1.6f},
                 {0, true, 1.6f},  {-40, true, 1.6f}, {0, true, 0},       {-20, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "pitch " << c.pitch << (c.aiming ? " aiming" : "") << " at " << c.aimDistance);
        GlobalConstant::shootPos = c.aiming;
        cam->ShotingCameraDistanc = c.aimDistance;
        cam->ShootingtargetOffset = {c.aimDistance > 0 ? 0.6f : 0.0f, 1.5f, 0};
        Aim(0, c.pitch);
        scope.Seconds(2);
        EXPECT_GT(OutsideHero(CamPos()), 0.15f) << CamPos().x << " " << CamPos().y << " " << CamPos().z;
    }
    GlobalConstant::shootPos = false;
}

// Looking up stops where the orbit would reach the ground under the hero's feet (on the street or
// on a roof); the camera never goes below it.
class CameraAboveGroundTest : public CameraAroundHeroTest, public ::testing::WithParamInterface<float> {};

TEST_P(CameraAboveGroundTest, LookingUpNeverTakesTheCameraUnderTheGround) {
    const float floor = GetParam();
    Box("Ground", "Untagged", {0, floor - 0.5f, 0}, {100, 1, 100});
    CityHero({0, floor, 0});
    cam->targetOffset = {0.4f, 0.9f, 0};  // a low pivot: at -40 the orbit would end 0.3 m under the ground
    Look(0, 10);                          // mouse up: pitch up to the limit
    float lowest = 1e9f;
    for (int i = 0; i < 180; ++i) {
        scope.Frames(1);
        if (i > 30) lowest = std::min(lowest, CamPos().y);
    }
    EXPECT_GE(lowest, floor + 0.19f);
    EXPECT_GT(cam->y, -40) << "the ground stops the pitch before the limit";
    EXPECT_LT(cam->y, -5) << "still looking up";
    EXPECT_GT(OutsideHero(CamPos()), 0.15f);
}

INSTANTIATE_TEST_SUITE_P(Floors, CameraAboveGroundTest, ::testing::Values(0.0f, 6.0f));

TEST_F(PlayerCameraTest, KeepsUpWithARunningHero) {
    scope.Seconds(1);
    for (int i = 0; i < 180; ++i) {
        hero->transform().SetPosition(hero->transform().position() + Vector3(0, 0, 5.0f / 60));
        scope.Frames(1);
    }
    // 2.5 behind (less 0.1), lagging a little at 5 m/s.
    const float behind = hero->transform().position().z - CamPos().z;
    EXPECT_GT(behind, 2.3f);
    EXPECT_LT(behind, 2.9f);
    scope.Seconds(2);
    EXPECT_NEAR(hero->transform().position().z - CamPos().z, 2.4f, 0.02f);
}

TEST_F(PlayerCameraTest, FramingFollowsShootPos) {
    cam->cameraDistance = 2.5f;
    cam->targetOffset = {0, 1, 0};
    cam->ShotingCameraDistanc = 1.2f;
    cam->ShootingtargetOffset = {0.6f, 0.5f, 0};
    scope.Frames(1);
    GlobalConstant::shootPos = true;
    scope.Seconds(3);
    EXPECT_FLOAT_EQ(cam->cameraDistance, 1.2f);
    EXPECT_EQ(cam->targetOffset, Vector3(0.6f, 0.5f, 0));
    EXPECT_NEAR(cam->distance, 1.2f, 0.01f);
    // Over the shoulder: 0.6 to the side, 0.5 up, 1.2 - 0.1 behind.
    EXPECT_NEAR(CamPos().x, 0.6f, 0.02f);
    EXPECT_NEAR(CamPos().y, 0.5f, 0.02f);
    EXPECT_NEAR(CamPos().z, -1.1f, 0.02f);

    GlobalConstant::shootPos = false;
    scope.Seconds(3);
    EXPECT_FLOAT_EQ(cam->cameraDistance, 2.5f);
    EXPECT_EQ(cam->targetOffset, Vector3(0, 1, 0));
    EXPECT_NEAR(cam->distance, 2.5f, 0.01f);
    EXPECT_NEAR(CamPos().y, 1, 0.02f);

    // The bindings make the same choice and the next late frame follows shootPos again.
    cam->CameraShootingPos();
    EXPECT_FLOAT_EQ(cam->cameraDistance, 1.2f);
    cam->CameraNormalPos();
    EXPECT_FLOAT_EQ(cam->cameraDistance, 2.5f);
}

TEST_F(PlayerCameraTest, FrozenWhilePausedOrAfterGameOver) {
    struct Case {
        bool pause, gameOver;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pause);
        GlobalConstant::isPause = GlobalConstant::isGameOver = false;
        Look(0, 0);
        scope.Seconds(0.2f);
        GlobalConstant::isPause = c.pause;
        GlobalConstant::isGameOver = c.gameOver;
        const Vector3 pos = CamPos();
        const float x = cam->x, xs = cam->xSmooth, d = cam->distance;
        Target("Human");
        GlobalConstant::isFireing = true;
        Look(5, 5);
        scope.Frames(20);
        EXPECT_EQ(CamPos(), pos);
        EXPECT_EQ(cam->x, x);
        EXPECT_EQ(cam->xSmooth, xs);
        EXPECT_EQ(cam->distance, d);
        EXPECT_TRUE(GlobalConstant::isFireing);  // no crosshair ray either
        Object::Destroy(GameObject::Find("Target"));
        GlobalConstant::isFireing = false;
        scope.Frames(1);
    }
}

// A pending shot is applied by the next crosshair ray: people, robots and vehicles under it die,
// whatever the projectile does.
TEST_F(PlayerCameraTest, ShotKillsThePersonRobotOrVehicleUnderTheCrosshair) {
    for (const char* tag : {"Human", "Robot", "Vehicle"}) {
        SCOPED_TRACE(tag);
        GameObject* t = Target(tag);
        auto* status = t->GetComponent<StatusInGame>();
        scope.Frames(3);
        EXPECT_TRUE(cam->humanFront);
        EXPECT_FLOAT_EQ(status->hp, 100);  // aiming alone hurts nobody
        GlobalConstant::isFireing = true;
        scope.Frames(1);
        EXPECT_FALSE(GlobalConstant::isFireing);
        EXPECT_FLOAT_EQ(status->hp, 0);
        Object::Destroy(t);
        scope.Frames(1);
    }
}

TEST_F(PlayerCameraTest, KillSpawnsTheHitEffectAtTheFirstChildForOneSecond) {
    GameObject* t = Target("Human");
    GameObject* chest = GameObject::Create("Chest");
    chest->transform().SetParent(&t->transform());
    chest->transform().SetPosition({1, 2, 20});
    GameObject* effect = GameObject::Create("Blood");
    effect->SetActive(false);
    Prefab fx;
    fx.source = effect;
    cam->hiteEffect = {fx};
    scope.Frames(3);
    GlobalConstant::isFireing = true;
    scope.Frames(1);
    ASSERT_EQ(t->transform().childCount(), 2);
    Transform* spawned = t->transform().GetChild(1);
    EXPECT_EQ(spawned->position(), Vector3(1, 2, 20));
    scope.Seconds(1.1f);
    EXPECT_EQ(t->transform().childCount(), 1);
}

TEST_F(PlayerCameraTest, ShotAtTheSkyOrGroundKillsNothingAndIsSpent) {
    scope.Frames(3);
    // Nothing at all under the crosshair: the shot flies off.
    GlobalConstant::isFireing = true;
    scope.Frames(1);
    EXPECT_FALSE(GlobalConstant::isFireing);

    // Scenery under the crosshair: the shot is spent and the target crosshair goes.
    GameObject* person = Target("Human");
    scope.Frames(3);
    ASSERT_TRUE(cam->humanFront);
    Object::Destroy(person);
    Box("Ground", "Untagged", {0, 0, 20}, {400, 400, 1});
    scope.Frames(3);
    GlobalConstant::isFireing = true;
    scope.Frames(1);
    EXPECT_FALSE(GlobalConstant::isFireing);
    EXPECT_FALSE(cam->humanFront);
    // And the next person under the crosshair is not killed by that old shot.
    Object::Destroy(GameObject::Find("Ground"));
    GameObject* next = Target("Human");
    scope.Frames(3);
    EXPECT_FLOAT_EQ(next->GetComponent<StatusInGame>()->hp, 100);
}

// A fist swung in front of the camera is the hero's own volume: the shot goes past it to the
// person behind.
TEST_F(PlayerCameraTest, TheHerosOwnVolumesDoNotStopHisShot) {
    auto* body = hero->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    GameObject* fist = Box("RightFist", "fightingOrgan", {0, 0, 0}, {2, 2, 0.2f}, true, 10);
    fist->transform().SetParent(&hero->transform());
    GameObject* person = Target("Human");
    scope.Frames(3);
    GlobalConstant::isFireing = true;
    scope.Frames(1);
    EXPECT_FLOAT_EQ(person->GetComponent<StatusInGame>()->hp, 0);
}

TEST_F(PlayerCameraTest, BottleAfterPersonKeepsTheTargetCrosshairAndSpendsTheShot) {
    GameObject* person = Target("Human");
    scope.Frames(3);
    ASSERT_TRUE(cam->humanFront);
    Object::Destroy(person);
    Box("Bottle", "Bottle", {0, 0, 20}, {400, 400, 1});
    scope.Frames(3);
    EXPECT_TRUE(cam->humanFront);
    GlobalConstant::isFireing = true;
    scope.Frames(1);
    EXPECT_FALSE(GlobalConstant::isFireing);
    EXPECT_TRUE(cam->humanFront);
}

// The camera's own trigger volume decides: entering "water" or "pool" shows the overlay, leaving
// either hides it, even while the camera is still in the other.
TEST_F(PlayerCameraTest, UnderwaterOverlayAcrossWaterAndPool) {
    auto* body = camObj->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    camObj->AddComponent<SphereCollider>()->isTrigger = true;
    camObj->GetComponent<SphereCollider>()->radius = 0.2f;
    GameObject* overlay = GameObject::Create("WaterImage");
    overlay->SetActive(false);
    cam->waterImage = overlay;
    Box("Sea", "water", {0, 0, 0}, {10, 4, 4}, true);
    Box("Pool", "pool", {1, 0, 0}, {2, 4, 4}, true);
    Box("Fog", "Untagged", {-20, 0, 0}, {4, 4, 4}, true);
    scope.Frames(1);
    GlobalConstant::isPause = true;  // hold the camera where the test puts it

    struct Step {
        float x;
        bool shown;
        const char* what;
    } steps[] = {
        {-10, false, "outside"},
        {-20, false, "in a trigger that is no water"},
        {-3, true, "into the sea"},
        {1, true, "into the pool inside the sea"},
        {3, false, "out of the pool, still in the sea"},
        {1, true, "back into the pool"},
        {-3, false, "out of the pool again"},
        {-10, false, "out of the sea"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        camObj->transform().SetPosition({s.x, 0, 0});
        scope.Frames(4);
        EXPECT_EQ(overlay->activeSelf(), s.shown);
    }
}

// The crosshair is centred with integer halves in top-left pixels, sized by the normal texture,
// and swaps to the target texture while a target is under it.
TEST_F(PlayerCameraTest, CrosshairDrawing) {
    Screen::SetSize(801, 601);
    Texture normal(33, 21), target(64, 64);
    cam->crosshairImage = &normal;
    cam->crosshairImage2 = &target;
    struct Case {
        bool humanFront;
        bool* blocker;
        Texture* drawn;
    } cases[] = {
        {false, nullptr, &normal},
        {true, nullptr, &target},
        {false, &GlobalConstant::isGameOver, nullptr},
        {true, &GlobalConstant::isOnGunShopingPoint, nullptr},
        {false, &GlobalConstant::isPause, nullptr},
        {false, &GlobalConstant::isguide, nullptr},
        {false, &GlobalConstant::isGameSuccess, nullptr},
    };
    for (const Case& c : cases) {
        ScreenBatch batch;
        ScreenBatch::SetCurrent(&batch);
        cam->humanFront = c.humanFront;
        if (c.blocker) *c.blocker = true;
        cam->OnGUI();
        if (c.blocker) *c.blocker = false;
        ScreenBatch::SetCurrent(nullptr);
        if (!c.drawn) {
            EXPECT_TRUE(batch.commands().empty());
            continue;
        }
        ASSERT_EQ(batch.commands().size(), 1u);
        EXPECT_EQ(batch.commands()[0].texture, c.drawn);
        // x = 400 - 16, top y = 300 - 10, so the bottom edge is 601 - 290 - 21 = 290 up.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const auto& v : batch.vertices()) {
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
        }
        EXPECT_FLOAT_EQ(minX, 384);
        EXPECT_FLOAT_EQ(maxX - minX, 33);
        EXPECT_FLOAT_EQ(minY, 290);
        EXPECT_FLOAT_EQ(maxY - minY, 21);
    }
    cam->crosshairImage = nullptr;
    cam->crosshairImage2 = nullptr;
    Screen::SetSize(1280, 720);
}

TEST_F(PlayerCameraTest, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float in, out;
    } cases[] = {{-370, -10}, {370, 10}, {-720, -40}, {100, 60}, {25, 25}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(PlayerCamera::ClampAngle(c.in, -40, 60), c.out) << c.in;
}

TEST_F(PlayerCameraTest, CameraMotionSwingsBetweenHalfAngles) {
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 400; ++i) {
        scope.Frames(1);
        const float v = cam->CameraMotion(2, 10);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_NEAR(lo, -5, 0.2f);
    EXPECT_NEAR(hi, 5, 0.2f);
}

TEST_F(PlayerCameraTest, LookAtHeadFacesItsTargetAndCursorHitFindsTheHeadLook) {
    GameObject* head = GameObject::Create("Head");
    auto* look = head->AddComponent<LookAtHead>();
    GameObject* point = GameObject::Create("Point");
    point->transform().SetPosition({5, 0, 0});
    look->target = &point->transform();
    hero->AddComponent<HeadLookController>();
    auto* finder = GameObject::Create("Finder")->AddComponent<CursorHit>();
    scope.Frames(2);
    EXPECT_EQ(head->transform().forward(), Vector3::right());
    point->transform().SetPosition({0, 0, -5});
    scope.Frames(1);
    EXPECT_EQ(head->transform().forward(), Vector3::back());
    EXPECT_EQ(finder->headLook.get(), hero->GetComponent<HeadLookController>());
    EXPECT_FLOAT_EQ(finder->offset, 1.5f);
}

}  // namespace
