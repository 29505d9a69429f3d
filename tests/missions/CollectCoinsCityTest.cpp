// The road coins of the generated city: each lies in a lane of a street, clear of the crossings,
// as the prefab makes it (a "coin" trigger with its effect and sound), and a car driven along a
// row takes every coin of it, 10 each.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "missions/CollectCoins.h"
#include "missions/GameUI.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/packages/RoadNode.h"
#include "platform/packages/TrafficManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "support/CityScene.h"
#include "support/GameTest.h"

namespace {

constexpr float kPeriod = 54;     // block + street, as in tools/city/layout.json
constexpr float kHalfStreet = 7;  // a crossing reaches this far from the crossing street's centre
constexpr float kCoinRadius = 0.8f;

// How far `v` is from the nearest street centre line.
float OffCentre(float v) { return std::fabs(v - std::round(v / kPeriod) * kPeriod); }

class CollectCoinsCityTest : public GameTest {
protected:
    CollectCoinsCityTest() {
        EXPECT_EQ(LoadCity(), 0);
        scope.Frames(2);
        coins = Object::FindObjectsOfType<CollectCoins>();
    }
    std::vector<CollectCoins*> coins;
};

TEST_F(CollectCoinsCityTest, EveryRoadCoinLiesInALaneClearOfTheCrossingsAsThePrefabMakesIt) {
    ASSERT_GE(coins.size(), 20u);
    ASSERT_FALSE(RoadNode::all().empty());
    const float lane = RoadNode::all().front()->laneWidth;
    for (CollectCoins* coin : coins) {
        GameObject& go = coin->gameObject();
        const Vector3 at = go.transform().position();
        SCOPED_TRACE(go.name + " at " + std::to_string(at.x) + ", " + std::to_string(at.z));
        const float ox = OffCentre(at.x), oz = OffCentre(at.z);
        // One coordinate a lane off a street's centre line, the other clear of the crossings.
        const bool northbound = std::fabs(ox - lane) < 0.01f && oz >= kHalfStreet + kCoinRadius;
        const bool eastbound = std::fabs(oz - lane) < 0.01f && ox >= kHalfStreet + kCoinRadius;
        EXPECT_TRUE(northbound || eastbound);
        EXPECT_EQ(go.tag, "coin") << "the traffic vehicles' coin contact";
        auto* trigger = go.GetComponent<SphereCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
        ASSERT_TRUE(coin->coinVfx);
        EXPECT_FALSE(coin->coinVfx->activeSelf());
        ASSERT_TRUE(coin->coisSound);
        EXPECT_TRUE(coin->coisSound->clip) << "its sound";
        EXPECT_FALSE(coin->coisSound->enabled()) << "it plays when the coin goes";
        EXPECT_EQ(coin->ui.get(), GameUI::Instance.get());
    }
}

TEST_F(CollectCoinsCityTest, ACarDrivenAlongARowTakesEveryCoinOfIt) {
    ASSERT_TRUE(TrafficManager::Instance);
    TrafficManager::Instance->SetEnabled(false);  // the row is this car's alone
    // The row of the first coin: its lane, within a row's length of it.
    ASSERT_FALSE(coins.empty());
    const Vector3 first = coins.front()->transform().position();
    const bool north = OffCentre(first.x) < kHalfStreet;
    std::vector<Ref<GameObject>> row;
    float from = 1e9f, to = -1e9f;
    for (CollectCoins* coin : coins) {
        const Vector3 p = coin->transform().position();
        const float across = north ? p.x - first.x : p.z - first.z;
        const float along = north ? p.z : p.x;
        if (std::fabs(across) > 0.01f || std::fabs(along - (north ? first.z : first.x)) > 12) continue;
        row.emplace_back(&coin->gameObject());
        from = std::min(from, along);
        to = std::max(to, along);
    }
    ASSERT_GE(row.size(), 2u);
    const int before = Data::GetCoins();

    GameObject* car = GameObject::Create("TestCar");
    car->tag = "Vehicle";
    car->layer = 16;
    const float start = from - 6;
    car->transform().SetPosition(north ? Vector3(first.x, 0.7f, start) : Vector3(start, 0.7f, first.z));
    auto* body = car->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->constraints = RigidbodyConstraints::FreezeRotation;
    car->AddComponent<BoxCollider>()->size = {1.8f, 1.2f, 4};
    scope.Frames(1);
    body->velocity = north ? Vector3(0, 0, 12) : Vector3(12, 0, 0);
    scope.Seconds((to - start + 6) / 12);

    for (const Ref<GameObject>& coin : row) EXPECT_FALSE(coin) << "every coin of the row is taken";
    EXPECT_EQ(Data::GetCoins(), before + CollectCoins::kCoinValue * static_cast<int>(row.size()));
    EXPECT_EQ(GameUI::Instance->panels.money->text, std::to_string(Data::GetCoins()));
}

}  // namespace
