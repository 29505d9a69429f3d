// Road coins through real trigger contacts: taken by a vehicle (its own "Vehicle" tag, or the
// traffic vehicle's coin contact that also covers the hero's car), paid only while the HUD is there,
// with the sound and the pick-up effect set free where the coin stood; a coin swept away with its
// scene pays nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "city/TrafficVehicle.h"
#include "effects/DestroyVfx.h"
#include "missions/CollectCoins.h"

#include "effects/DestroyVfx.h"
#include "missions/GameUI.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "state/Data.h"
#include "state/StatusInGame.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"
#include "support/HudRig.h"
#include "support/TestTone.h"

namespace {

const Vector3 kCoinAt{0, 0.5f, 10};

class CollectCoinsTest : public GameTest {
protected:
    CollectCoinsTest() {
        Physics::gravity = Vector3::zero();
        GameUI::Instance.Reset();
    }

    // The HUD (switched off: only its Instance and coin label take part).
    void MakeHud() { rigs::MakeHud().ui->SetEnabled(false); }

    // A coin as the city places it: a trigger tagged "coin" with its effect (carrying the sound)
    // switched off under it.
    CollectCoins* MakeCoin() {
        GameObject* go = GameObject::Create("RoadCoin");
        go->tag = "coin";
        go->layer = 17;
        go->transform().SetPosition(kCoinAt);
        auto* sphere = go->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.6f;
        GameObject* vfx = GameObject::Create("CoinVfx");
        vfx->transform().SetParent(&go->transform());
        vfx->transform().SetLocalPosition({0, 0.3f, 0});
        vfx->SetActive(false);
        auto* sound = vfx->AddComponent<AudioSource>();
        sound->clip = tone.get();
        sound->SetEnabled(false);
        vfx->AddComponent<DestroyVfx>()->SetEnabled(false);  // its own end, enabled as it is set free
        auto* coin = go->AddComponent<CollectCoins>();
        coin->coinVfx = vfx;
        coin->coisSound = sound;
        return coin;
    }

    // A body driving along z through the coin at 10 m/s.
    GameObject* MakeVehicle(const std::string& tag, bool trafficVehicle) {
        GameObject* car = GameObject::Create("Car");
        car->tag = tag;
        car->layer = 16;
        car->transform().SetPosition({0, 0.5f, 5});
        auto* body = car->AddComponent<Rigidbody>();
        body->useGravity = false;
        auto* box = car->AddComponent<BoxCollider>();
        box->size = {1.8f, 1.0f, 4};
        if (trafficVehicle) {
            car->AddComponent<StatusInGame>();
            car->AddComponent<TrafficVehicle>()->SetEnabled(false);  // only its contacts here
        }
        scope.Frames(1);
        body->velocity = {0, 0, 10};
        return car;
    }

    static GameObject* FreedEffect() {
        GameObject* vfx = GameObject::Find("CoinVfx");
        return vfx && !vfx->transform().parent() ? vfx : nullptr;
    }

    std::unique_ptr<AudioClip> tone = TestTone("coin", 0.3f);
};

TEST_F(CollectCoinsTest, AVehicleTakesTheCoinWhichPaysOnlyWhileTheHudIsThere) {
    struct Case {
        const char* what;
        bool hud;
        const char* tag;
        bool trafficVehicle;
        bool taken;
        int paid;
    } cases[] = {
        {"a car with the HUD", true, "Vehicle", false, true, 10},
        {"a car without the HUD", false, "Vehicle", false, true, 0},
        {"the hero's car (its traffic vehicle's contact)", true, "P_Vehicle", true, true, 10},
        {"a traffic car: both contacts, one payment", true, "Vehicle", true, true, 10},
        {"the hero on foot", true, "Player", false, false, 0},
    };
    AllowErrors parked{"no TrafficDriver"};  // the traffic vehicle's driver plays no part here
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Get().DestroyAll();
        GameUI::Instance.Reset();
        Data::SetCoins(100);
        if (c.hud) MakeHud();
        CollectCoins* coin = MakeCoin();
        Ref<GameObject> coinObject(&coin->gameObject());
        MakeVehicle(c.tag, c.trafficVehicle);
        scope.Seconds(1.0f);
        EXPECT_EQ(static_cast<bool>(coinObject), !c.taken);
        EXPECT_EQ(Data::GetCoins(), 100 + c.paid);
        if (c.paid) {
            EXPECT_EQ(GameUI::Instance->panels.money->text, std::to_string(100 + c.paid));
        }
    }
}

TEST_F(CollectCoinsTest, TheEffectIsSetFreeWhereItStoodWithItsSoundAndGoesHalfASecondLater) {
    MakeHud();
    MakeCoin();
    MakeVehicle("Vehicle", false);
    const Vector3 effectAt = kCoinAt + Vector3(0, 0.3f, 0);
    GameObject* freed = nullptr;
    for (int frame = 0; frame < 60 && !freed; ++frame) {
        scope.Frames(1);
        freed = FreedEffect();
    }
    ASSERT_NE(freed, nullptr);
    EXPECT_TRUE(freed->activeSelf());
    EXPECT_EQ(freed->transform().position(), effectAt);
    auto* sound = freed->GetComponent<AudioSource>();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->enabled());
    EXPECT_TRUE(sound->isPlaying());
    Ref<GameObject> effect(freed);
    scope.Seconds(CollectCoins::kVfxLifetime - 0.1f);
    EXPECT_TRUE(effect);
    scope.Seconds(0.2f);
    EXPECT_FALSE(effect);
}

TEST_F(CollectCoinsTest, ACoinGoneWithItsSceneWasNotTakenAndPaysNothing) {
    Data::SetCoins(100);
    MakeHud();
    MakeCoin();  // made after the HUD: the scene's teardown takes it first, with the HUD still there
    scope.Frames(2);
    Engine::Get().UnloadScene(Engine::Get().activeScene());
    EXPECT_EQ(Data::GetCoins(), 100);
}

}  // namespace
