// A car buy point: the offer shows while the hero stands in its volume and goes when he leaves;
// buying pays, owns the car, opens its door trigger and takes the stand and the point away; a short
// balance buys nothing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "store/CarStoreManager.h"
#include "support/GameTest.h"

namespace {

// Builds a buy point at the origin with a trigger volume three units wide, and a hero 20 units
// away along x, so each test begins with the hero outside and no offer shown.
class CarStoreManagerTest : public GameTest {
protected:
    CarStoreManagerTest() {
        // Gravity is off so that the bodies stay where they are put. It is a global setting, which
        // is why the destructor sets it back.
        Physics::gravity = Vector3::zero();
        GameObject* point = GameObject::Create("BuyPoint");
        point->transform().SetPosition({0, 1, 0});
        auto* box = point->AddComponent<BoxCollider>();
        box->size = {3, 2, 5};
        box->isTrigger = true;
        buy = point->AddComponent<CarStoreManager>();
        buy->price = 700;
        buy->carNum = 2;
        // The button, the panel and the door trigger start hidden, so finding one active later
        // shows that the manager turned it on.
        buy->btnBuy = Hidden("BuyButton");
        buy->pricePanel = Hidden("PricePanel");
        buy->priceText = GameObject::Create("Price")->AddComponent<Text>();
        buy->triggerHandler = Hidden("DoorTrigger");
        buy->standHardle = GameObject::Create("Stand");

        hero = GameObject::Create("Hero");
        hero->tag = "Player";
        hero->transform().SetPosition({20, 1, 0});
        hero->AddComponent<CapsuleCollider>();
        body = hero->AddComponent<Rigidbody>();
        body->isKinematic = true;
        // Lets the components start and the physics see the hero outside before a test moves him.
        Step(2);
    }
    ~CarStoreManagerTest() override { Physics::gravity = {0, -9.81f, 0}; }
    void Step(int n) { scope.Frames(n, 0.02f); }
    GameObject* Hidden(const char* name) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        return go;
    }
    // The move and the trigger events it causes need frames to take effect, so Offered is worth
    // reading only after these steps.
    void WalkTo(const Vector3& at) {
        body->MovePosition(at);
        Step(3);
    }
    // True only when both parts show; false means that at least one is hidden, not necessarily
    // both.
    bool Offered() const { return buy->btnBuy->activeSelf() && buy->pricePanel->activeSelf(); }

    CarStoreManager* buy = nullptr;
    GameObject* hero = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(CarStoreManagerTest, TheOfferShowsOnlyWhileTheHeroStandsInTheVolume) {
    EXPECT_FALSE(Offered());
    WalkTo({0, 1, 0});
    EXPECT_TRUE(Offered());
    EXPECT_EQ(buy->priceText->text, "700");
    WalkTo({20, 1, 0});
    EXPECT_FALSE(Offered());

    // Anything else walking in offers nothing.
    hero->tag = "Enemy";
    // The tag was changed while the hero stood outside, so this is a fresh entry by something that
    // is not the player.
    WalkTo({0, 1, 0});
    EXPECT_FALSE(Offered());
}

// Starts with car 0 owned, to show that buying adds car 2 to the list instead of replacing it.
TEST_F(CarStoreManagerTest, BuyingOwnsTheCarOpensItAndTakesThePointAway) {
    Data::SetCoins(700);  // exactly the price
    Data::SetPurchasedCarList({0});
    WalkTo({0, 1, 0});
    ASSERT_TRUE(Offered());
    buy->Buy();
    EXPECT_EQ(Data::GetCoins(), 0);
    EXPECT_EQ(Data::GetPurchaseCarList(), (std::vector<int>{0, 2}));
    EXPECT_FALSE(Offered());
    EXPECT_TRUE(buy->triggerHandler->activeSelf());
    EXPECT_FALSE(buy->standHardle->activeSelf());
    EXPECT_FALSE(buy->gameObject().activeSelf());
}

// One coin short of 700: nothing is charged or granted, and the offer and the point stay for
// another try.
TEST_F(CarStoreManagerTest, AShortBalanceBuysNothing) {
    Data::SetCoins(699);
    WalkTo({0, 1, 0});
    buy->Buy();
    EXPECT_EQ(Data::GetCoins(), 699);
    EXPECT_TRUE(Data::GetPurchaseCarList().empty());
    EXPECT_TRUE(Offered());
    EXPECT_FALSE(buy->triggerHandler->activeSelf());
    EXPECT_TRUE(buy->gameObject().activeSelf());
}

}  // namespace
