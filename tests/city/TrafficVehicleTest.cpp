// The traffic vehicle's knock-back: the health it takes and the push away from the gameplay camera,
// on a real body, with the bootstrap's camera or the main camera, and on a vehicle without a record.
#include <gtest/gtest.h>

#include "city/TrafficVehicle.h"
#include "flow/GameController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "state/StatusInGame.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"

namespace {

class TrafficVehicleTest : public GameTest {
protected:
    TrafficVehicleTest() {
        Physics::gravity = Vector3::zero();
        GameController::Instance.Reset();
    }
    ~TrafficVehicleTest() override { GameController::Instance.Reset(); }

    GameObject* Car(const Vector3& at, bool withStatus = true) {
        GameObject* go = GameObject::Create("Car");
        go->tag = "Vehicle";
        go->layer = 16;
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>()->size = {1.8f, 0.8f, 4.2f};
        body = go->AddComponent<Rigidbody>();
        body->mass = 1200;
        if (withStatus) status = go->AddComponent<StatusInGame>();
        vehicle = go->AddComponent<TrafficVehicle>();
        return go;
    }
    GameObject* CameraAt(const Vector3& at) {
        GameObject* go = GameObject::Create("Camera");
        go->tag = "MainCamera";
        go->transform().SetPosition(at);
        go->AddComponent<Camera>();
        return go;
    }

    Rigidbody* body = nullptr;
    StatusInGame* status = nullptr;
    TrafficVehicle* vehicle = nullptr;
};

TEST_F(TrafficVehicleTest, BlastTakes3050AndPushesAwayFromTheBootstrapsCamera) {
    // The main camera looks from elsewhere: the bootstrap's camera object is the one that counts.
    CameraAt({0, 0, 50});
    GameObject* rig = GameObject::Create("GameCamera");
    rig->transform().SetPosition({-10, 0, 0});
    // The bootstrap itself stays off: only its camera reference takes part.
    GameObject* boot = GameObject::Create("GameController");
    boot->SetActive(false);
    auto* gc = boot->AddComponent<GameController>();
    gc->camera = rig;
    GameController::Instance = gc;
    Car({0, 0, 0});
    scope.Frames(1, 0.02f);
    EXPECT_EQ(vehicle->status.get(), status);

    vehicle->AdForceVehicle();
    EXPECT_FLOAT_EQ(status->hp, 100 - 3050);
    EXPECT_NEAR(body->velocity.x, 30, 1e-3);
    EXPECT_NEAR(body->velocity.z, 0, 1e-3);
    scope.Frames(10, 0.02f);
    EXPECT_GT(vehicle->transform().position().x, 5);
}

TEST_F(TrafficVehicleTest, WithoutTheBootstrapTheMainCameraIsTheOrigin_WithoutRecordOnlyThePush) {
    CameraAt({0, 0, -10});
    Car({0, 0, 0}, false);
    scope.Frames(1, 0.02f);
    ExpectErrors expected{"no StatusInGame"};
    vehicle->AdForceVehicle();
    EXPECT_NEAR(body->velocity.z, 30, 1e-3);
}

TEST_F(TrafficVehicleTest, WithoutAnyCameraHealthStillFalls) {
    Car({0, 0, 0});
    scope.Frames(1, 0.02f);
    vehicle->AdForceVehicle();
    vehicle->AdForceVehicle();
    EXPECT_FLOAT_EQ(status->hp, 100 - 2 * 3050);
    EXPECT_NEAR(body->velocity.magnitude(), 0, 1e-4);
}

}  // namespace
