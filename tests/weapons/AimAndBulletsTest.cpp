// The first-person aim, the physics-bullet shooter and the straight-flying bullet.
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "support/GameTest.h"
#include "support/TestTone.h"
#include "weapons/AimScript.h"
#include "weapons/DummyBulletMove.h"
#include "weapons/ShootingController.h"

namespace {

// Checks three weapon scripts by driving input or time and then reading transforms and flags. The
// aim fixture hangs a gun under a camera, so the gun's default and zoom positions are local to
// that camera, and holding or releasing Fire2 moves both view and gun. The bullet tests switch
// gravity off, so that distance flown depends on speed and time alone. One follows a bullet that
// moves itself, the other a copy that the shooter makes from a template body.
class AimTest : public GameTest {
protected:
    AimTest() {
        GameObject* camObj = GameObject::Create("GunCamera");
        cam = camObj->AddComponent<Camera>();
        GameObject* gunObj = GameObject::Create("Gun");
        gunObj->transform().SetParent(&camObj->transform(), false);
        aim = gunObj->AddComponent<AimScript>();
        aim->gunCamera = cam;
        aim->defaultPosition = {0.3f, -0.2f, 0.5f};
        aim->zoomPosition = {0, -0.1f, 0.4f};
        aim->aimSound = gunObj->AddComponent<AudioSource>();
        aim->aimSound->clip = tone.get();
    }
    // Owned by the fixture. Its initializer runs before the constructor body, so tone.get() is
    // already valid when the audio source is given the clip.
    std::unique_ptr<AudioClip> tone = TestTone("aim", 0.2f);
    Camera* cam;
    AimScript* aim;
};

TEST_F(AimTest, HoldingFire2ZoomsInWithTheAimSoundOncePerPress) {
    Input::SetButton("Fire2", true);
    scope.Seconds(1);
    EXPECT_NEAR(cam->fieldOfView, aim->zoomFov, 0.5f);
    EXPECT_LT((aim->transform().localPosition() - aim->zoomPosition).magnitude(), 0.01f);
    EXPECT_TRUE(aim->soundHasPlayed);
    Input::SetButton("Fire2", false);
    scope.Seconds(1);
    EXPECT_NEAR(cam->fieldOfView, aim->defaultFov, 0.5f);
    EXPECT_LT((aim->transform().localPosition() - aim->defaultPosition).magnitude(), 0.01f);
    // The flag stays set while the button is held and must be cleared again by the release, ready
    // for the next press.
    EXPECT_FALSE(aim->soundHasPlayed);
}

class BulletsTest : public GameTest {
protected:
    BulletsTest() { Physics::gravity = Vector3::zero(); }
    // Gravity is static and would otherwise stay at zero for later tests in the same process.
    ~BulletsTest() override { Physics::gravity = {0, -9.81f, 0}; }
};

TEST_F(BulletsTest, TheDummyBulletFliesStraightAheadAtItsSpeed) {
    GameObject* b = GameObject::Create("Bullet");
    // A yaw of 90 degrees turns forward from +z to +x, so 12 m/s for one second ends near x = 12
    // with z still about 0.
    b->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    b->AddComponent<DummyBulletMove>()->speed = 12;
    scope.Seconds(1);
    EXPECT_NEAR(b->transform().position().x, 12, 0.3f);
    EXPECT_NEAR(b->transform().position().z, 0, 1e-3f);
}

TEST_F(BulletsTest, FSendsAPhysicsBulletFromTheMainCameraThatGoesAfterTwoSeconds) {
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<Camera>();
    camObj->transform().SetPosition({0, 2, 0});
    GameObject* bullet = GameObject::Create("BulletTemplate");
    bullet->AddComponent<SphereCollider>()->radius = 0.05f;
    // Without gravity the template keeps its height of -100, which is what tells it from the fired
    // copy further down.
    bullet->AddComponent<Rigidbody>()->useGravity = false;
    bullet->transform().SetPosition({0, -100, 0});  // the template stands aside
    GameObject* shooterObj = GameObject::Create("Shooter");
    ShootingController* shooter = shooterObj->AddComponent<ShootingController>();
    shooter->bulletTemplate.source = bullet;
    scope.Frames(2);
    TapKey(KeyCode::F);
    const auto bodies = Object::FindObjectsOfType<Rigidbody>();
    // Exactly the template and one shot; the selection below relies on indices 0 and 1 both
    // existing.
    ASSERT_EQ(bodies.size(), 2u);
    // The search order is not assumed. If the first body has the template's name and lies below y
    // = -50, it is the template and the shot is index 1; otherwise the shot is index 0. The Ref
    // turns false once the bullet is destroyed, which the last check needs.
    Ref<GameObject> shot =
        &bodies[bodies[0]->gameObject().name == bullet->name && bodies[0]->transform().position().y < -50 ? 1
                                                                                                          : 0]
             ->gameObject();
    scope.Seconds(1);
    EXPECT_GT(shot->transform().position().z, 8);
    // Brings the time since the shot to at least 2.1 s, just past the bullet's two seconds.
    scope.Seconds(1.1f);
    EXPECT_FALSE(shot);
}

}  // namespace
