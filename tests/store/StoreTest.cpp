// The gun store's showcase: browsing (the ends of the row stay put and silent), buying a gun (owned,
// stored, in the hero's hands, with 50 rounds) or a pack (rounds only), a short balance, and the
// camera swap of opening and closing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ClickRig.h"
#include "audio/SoundManger.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/TouchController.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "store/Store.h"
#include "support/GameTest.h"
#include "support/TestTone.h"
#include "weapons/WeaponController.h"

namespace {

using G = GlobalConstant;

// Prices by item index. Item 0 is the gun owned from the start, and items 5 to 7 are the packs of
// rounds.
constexpr int kPrices[] = {0, 200, 300, 400, 500, 50, 150, 300};

// Builds the showcase in code: eight items with their rest places, one shared target, and the
// labels, panels, cameras and controls the store switches. One frame then starts everything. A
// test opens the store with GunsResetPostion, which puts index_ at 0, browses forward to an item
// and buys it, then checks the stored data, the globals and the active flags.
class StoreTest : public GameTest {
protected:
    ClickRig clicks_;  // made before the store, which finds the sound manager on start
    StoreTest() {
        GameObject* go = GameObject::Create("GunStore");
        store = go->AddComponent<Store>();
        // Items, rest places, names and prices are parallel lists: entry i of each belongs to item
        // i, so they must grow together.
        for (int i = 0; i < 8; ++i) {
            GameObject* item = GameObject::Create("Item" + std::to_string(i));
            GameObject* rest = GameObject::Create("Rest" + std::to_string(i));
            // Each rest place is one unit further along x, so an item put back in the wrong place
            // fails the position checks.
            rest->transform().SetPosition({static_cast<float>(i), 0, 5});
            item->transform().SetPosition(rest->transform().position());
            store->Items.push_back(item);
            store->ItemsPos.push_back(&rest->transform());
            store->ItemName.push_back("Gun" + std::to_string(i));
            store->price.push_back(kPrices[i]);
        }
        GameObject* target = GameObject::Create("Target");
        target->transform().SetPosition({0, 1, 0});
        store->targetPos = &target->transform();
        store->buyButton = GameObject::Create("Buy");
        store->pricePannel = GameObject::Create("PricePanel");
        store->errorPannel = GameObject::Create("Error");
        store->errorPannel->SetActive(false);
        store->priceText = Label("Price");
        store->totalCoins = Label("Coins");
        store->item_name = Label("Name");
        store->ammo = Label("Ammo");
        store->MainCamera = GameObject::Create("MainCamera");
        store->weaponCamera = GameObject::Create("WeaponCamera");
        // The weapon camera and the main control begin switched off, so the test of opening and
        // closing can see each of them come on.
        store->weaponCamera->SetActive(false);
        store->weaponMenu = GameObject::Create("WeaponMenu");
        store->MainControl = GameObject::Create("MainControl");
        store->MainControl->SetActive(false);
        GameObject* touch = GameObject::Create("Touch");
        store->touchControl = touch->AddComponent<TouchController>();
        // Three zones make index 2 valid, the one GunZoneShown looks up. It is hidden here so that
        // a purchase has something to reveal.
        store->touchControl->zones.resize(3);
        store->touchControl->HideZone(2);
        store->weaponController = GameObject::Create("HeroGuns")->AddComponent<WeaponController>();
        scope.Frames(1);  // starts
    }

    Text* Label(const char* name) { return GameObject::Create(name)->AddComponent<Text>(); }
    int Clicks() const { return clicks_.Clicks(); }
    // Only steps forward, so reset the row first when the wanted item lies behind. The target must
    // not exceed 7: nextButton stays put on the last item, and the loop would never end.
    void Browse(int to) {
        while (store->index_ < to) store->nextButton();
    }
    bool GunZoneShown() const {
        const TouchZone* z = store->touchControl->GetZone(2);
        // Both halves matter: a zone that is drawn but reports no presses would look right and do
        // nothing.
        return !z->hideGraphics && z->reportPresses;
    }

    Store* store = nullptr;
};

TEST_F(StoreTest, BuyingGunThreeOwnsItStoresItAndPutsItInTheHerosHands) {
    Data::SetCoins(1000);
    G::ammoCount = 20;
    store->GunsResetPostion();
    Browse(3);
    ASSERT_TRUE(store->buyButton->activeSelf()) << "gun 3 is for sale";
    EXPECT_EQ(store->priceText->text, "400");
    // Worked through: 1000 - 400 = 600 coins, and 20 + 50 = 70 rounds.
    store->Buy();

    EXPECT_EQ(Data::GetCoins(), 600);
    EXPECT_EQ(Data::GetGuns(), 3);
    EXPECT_EQ(Data::GetPurchaseGunsList(), (std::vector<int>{0, 3}));
    EXPECT_EQ(G::ammoCount, 70);
    EXPECT_EQ(Data::getAmmo(), 70) << "the rounds land with the coins they cost";
    EXPECT_TRUE(G::isbuyItem);
    EXPECT_FALSE(store->buyButton->activeSelf());
    EXPECT_FALSE(store->pricePannel->activeSelf());
    EXPECT_TRUE(GunZoneShown());
    EXPECT_EQ(store->weaponController->purchaseWeaponList, (std::vector<int>{0, 3}));
    EXPECT_EQ(store->weaponController->CurrentWeapon, 0) << "the first owned gun is the current one";

    // Browsing back to it shows it owned, and a buy that still comes charges nothing.
    store->PreviousButton();
    store->nextButton();
    EXPECT_FALSE(store->buyButton->activeSelf());
    // The call goes straight to the handler although the button is hidden. A second sale would
    // leave 200 coins and 120 rounds.
    store->Buy();
    EXPECT_EQ(Data::GetCoins(), 600);
    EXPECT_EQ(G::ammoCount, 70);
}

TEST_F(StoreTest, APackAddsItsRoundsAndLeavesTheOwnedGunsAlone) {
    struct Case {
        int item, rounds;
    };
    for (const Case c : {Case{5, 100}, Case{6, 500}, Case{7, 1000}}) {
        SCOPED_TRACE(c.item);
        // Coins and rounds are set anew for each pack, so the sums do not build up: item 6 ends at
        // 20 + 500 = 520 rounds and 1000 - 150 = 850 coins.
        Data::SetCoins(1000);
        G::ammoCount = 20;
        store->GunsResetPostion();
        Browse(c.item);
        store->Buy();
        EXPECT_EQ(G::ammoCount, 20 + c.rounds);
        EXPECT_EQ(Data::GetCoins(), 1000 - kPrices[c.item]);
        EXPECT_EQ(Data::GetPurchaseGunsList(), std::vector<int>{0});
        // -1 is what is read while no gun purchase has been stored; buying gun 3 in the test above
        // makes it 3.
        EXPECT_EQ(Data::GetGuns(), -1);
        EXPECT_TRUE(store->buyButton->activeSelf()) << "packs stay for sale";
    }
}

TEST_F(StoreTest, AShortBalanceShowsTheErrorAndChangesNothing) {
    // One coin less than gun 3 costs.
    Data::SetCoins(399);
    G::ammoCount = 20;
    store->GunsResetPostion();
    Browse(3);
    // Taken after browsing, because each step along the row clicks too; what remains is the click
    // of Buy itself.
    const int clicks = Clicks();
    store->Buy();
    EXPECT_TRUE(store->errorPannel->activeSelf());
    EXPECT_EQ(Data::GetCoins(), 399);
    EXPECT_EQ(Data::GetPurchaseGunsList(), std::vector<int>{0});
    EXPECT_EQ(G::ammoCount, 20);
    EXPECT_EQ(Clicks(), clicks + 1);
    store->CancelBtn();
    EXPECT_FALSE(store->errorPannel->activeSelf());
}

TEST_F(StoreTest, TheEndsOfTheRowStayPutWithoutASound) {
    store->GunsResetPostion();
    // Read after the reset, so that a click made while opening would not count.
    const int atStart = Clicks();
    store->PreviousButton();
    EXPECT_EQ(store->index_, 0);
    EXPECT_EQ(Clicks(), atStart);

    Browse(7);
    EXPECT_EQ(Clicks(), atStart + 7);
    scope.Frames(10);  // item 7 turns and glides
    // Taken once the item has left its rest place. Had nextButton put it back there, as it does
    // when moving on to another item, both comparisons would fail. No frame runs in between, so
    // they can be exact.
    const Vector3 where = store->Items[7]->transform().position();
    const Quaternion facing = store->Items[7]->transform().rotation();
    store->nextButton();
    EXPECT_EQ(store->index_, 7);
    EXPECT_EQ(Clicks(), atStart + 7) << "no sound past the last item";
    EXPECT_EQ(store->Items[7]->transform().position(), where) << "the showcase is left as it was";
    EXPECT_TRUE(store->Items[7]->transform().rotation() == facing);
}

TEST_F(StoreTest, TheShownItemTurnsAndGlidesWhileTheOthersRest) {
    store->GunsResetPostion();
    store->nextButton();  // item 1
    scope.Frames(30, 1.0f / 60);
    const Transform& shown = store->Items[1]->transform();
    // -20 degrees a second about its own up axis: half a second turns it to 350.
    EXPECT_NEAR(shown.eulerAngles().y, 350, 0.5f);
    // From its rest place (1, 0, 5) to the target (0, 1, 0) the item has about 5.20 to go, the
    // root of 27. After half a second less than half of that, 2.60, must be left.
    EXPECT_LT((shown.position() - store->targetPos->position()).magnitude(),
              0.5f * Vector3(1, -1, 5).magnitude());
    EXPECT_EQ(store->Items[2]->transform().position(), Vector3(2, 0, 5));

    store->nextButton();  // the last one goes back to its rest place
    EXPECT_EQ(shown.position(), Vector3(1, 0, 5));
    EXPECT_TRUE(shown.rotation() == Quaternion::identity());
}

TEST_F(StoreTest, OpeningAndClosingSwapTheCamerasAndTheControls) {
    // Set by hand, so that Close can be seen to clear it.
    G::isOnGunShopingPoint = true;
    store->GunsResetPostion();
    EXPECT_FALSE(store->MainCamera->activeSelf());
    EXPECT_TRUE(store->weaponCamera->activeSelf());
    EXPECT_EQ(store->index_, 0);
    EXPECT_FALSE(store->buyButton->activeSelf()) << "gun 0 is owned on a fresh install";

    store->Close();
    EXPECT_TRUE(store->MainCamera->activeSelf());
    EXPECT_FALSE(store->weaponCamera->activeSelf());
    EXPECT_FALSE(store->weaponMenu->activeSelf());
    EXPECT_TRUE(store->MainControl->activeSelf());
    EXPECT_FALSE(G::isOnGunShopingPoint);
    EXPECT_EQ(Time::timeScale, 1) << "the gun store never pauses";
}

TEST_F(StoreTest, TheHudsShopButtonReachesTheScenesStore) {
    // The call is given no store, so it has to find the scene's own; the weapon camera coming on
    // shows that it did.
    StoreCalls::GunsResetPostion();
    EXPECT_TRUE(store->weaponCamera->activeSelf());
}

}  // namespace
