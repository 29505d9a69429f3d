// Bottles of the shooting side-games, shot through the camera's crosshair ray as in play: the kill
// count, the win on the target hit, the burst outliving its bottle.
#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Transform.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/render/Camera.h"
#include "player/PlayerCamera.h"
#include "state/GlobalConstant.h"
#include "support/GameTest.h"
#include "weapons/BottleEffectController.h"

namespace {
using G = GlobalConstant;

// The hero at the origin and the orbit camera behind it, settled, so its ray stays put.
class BottleTest : public GameTest {
protected:
    BottleTest() {
        Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
        VehicleInputManager::controlMode = 1;
        GameObject::Create("Hero")->tag = "Player";
        camObj = GameObject::Create("Main Camera");
        camObj->tag = "MainCamera";
        camObj->transform().SetPosition({0, 0, -3});
        camObj->AddComponent<Camera>();
        camObj->AddComponent<PlayerCamera>();
        scope.Frames(120);
    }

    // A bottle of the game's prefab, standing on the crosshair ray 8 m ahead.
    GameObject* BottleOnTheRay() {
        const Transform& cam = camObj->transform();
        const Vector3 at = cam.position() + cam.forward() * 8 - Vector3(0, 0.19f, 0);
        GameObject* bottle = Object::Instantiate(Prefab{LoadPrefabData("prefabs/bottle.json"), {}});
        bottle->transform().SetPosition(at);
        return bottle;
    }
    void Shoot() {
        G::isFireing = true;
        scope.Frames(1);
    }

    GameObject* camObj;
};

TEST_F(BottleTest, ShotBottlesCountAndTheTargetHitWins) {
    G::targetKill = 2;
    GameObject* first = BottleOnTheRay();
    Ref<GameObject> burst = first->transform().Find("GlassBurst")->gameObject();
    ASSERT_FALSE(burst->activeSelf());
    scope.Frames(2);
    Ref<GameObject> bottle = first;

    Shoot();
    EXPECT_FALSE(bottle) << "the shot bottle is gone";
    EXPECT_EQ(G::totalKill, 1);
    EXPECT_FALSE(G::isGameSuccess) << "one of two bottles is no win";
    ASSERT_TRUE(burst) << "the burst outlives its bottle";
    EXPECT_TRUE(burst->activeInHierarchy());
    EXPECT_EQ(burst->transform().parent(), nullptr);

    BottleOnTheRay();
    scope.Frames(2);
    Shoot();
    EXPECT_EQ(G::totalKill, 2);
    EXPECT_TRUE(G::isGameSuccess) << "the bottle that reaches the target wins on that hit";

    scope.Frames(250);  // past 4 s from the first hit
    EXPECT_FALSE(burst);
}

// A bottle breaks once: two hits before its removal at the end of the frame count one bottle.
TEST_F(BottleTest, TwoHitsInOneFrameCountOneBottle) {
    G::targetKill = 2;
    GameObject* bottle = BottleOnTheRay();
    BottleEffectControllerCalls::BottleBlast(*bottle);
    BottleEffectControllerCalls::BottleBlast(*bottle);
    scope.Frames(1);
    EXPECT_EQ(G::totalKill, 1);
    EXPECT_FALSE(G::isGameSuccess);
}

}  // namespace
