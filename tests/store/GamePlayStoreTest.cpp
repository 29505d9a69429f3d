// The in-game shop panel: packs bought with coins (rounds stored with the coins), the three health
// refills and their notices, the quick refill's missing balance check, pause and resume, and the
// rounds saved when the window loses focus.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ClickRig.h"
#include "audio/SoundManger.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "store/GamePlayStore.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"
#include "support/TestTone.h"

namespace {

using G = GlobalConstant;

// Builds a shop panel in code instead of loading a scene: the constructor creates the objects the
// store points at, fills its price and round lists, and runs one frame so that the store starts
// with all of them in place. The tests then call the button handlers directly, by name or pack
// index, and compare the stored balance, the global counters, the labels and the active flags of
// the notice panels.
class GamePlayStoreTest : public GameTest {
protected:
    ClickRig clicks_;  // made before the store, which finds the sound manager on start
    GamePlayStoreTest() {
        // Stored before the store starts, since that is when it reads the balance: the first test
        // expects money to be 2000 after the single frame below.
        Data::SetCoins(2000);
        store = GameObject::Create("ShopPanel")->AddComponent<GamePlayStore>();
        // Both lists are indexed by pack: pack 0 gives 50 rounds for 100 coins, pack 1 gives 250
        // for 400. Index 2 is the first one past the end.
        store->priceItem = {100, 400};
        store->itemStrength = {50, 250};
        for (int i = 0; i < 2; ++i) {
            store->priceText.push_back(Label("Price"));
            store->strenthTextList.push_back(Label("Bullets"));
        }
        // The notices begin inactive, so a test that finds one active knows the click raised it.
        store->notEnoghMoneyPannel = Hidden("NotEnough");
        store->playerHeatlhNofiy = Hidden("HealthNotice");
        store->purchaseMsg = Hidden("Bought");
        store->gameplayStore = Hidden("Panel");
        store->mainPannel = GameObject::Create("Main");
        store->ammoText = Label("Ammo");
        store->moneyText = Label("Money");
        // The frame in which the store starts. Lists and labels must be assigned before it,
        // because the start writes the labels from the lists.
        scope.Frames(1);
    }
    // The time scale is global and opening the panel sets it to 0, so a test that stops while
    // paused would otherwise freeze the next one.
    ~GamePlayStoreTest() override { Time::timeScale = 1; }
    Text* Label(const char* name) { return GameObject::Create(name)->AddComponent<Text>(); }
    GameObject* Hidden(const char* name) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        return go;
    }
    int Clicks() const { return clicks_.Clicks(); }

    GamePlayStore* store = nullptr;
};

TEST_F(GamePlayStoreTest, StartLabelsEveryPackWithItsPriceAndBullets) {
    EXPECT_EQ(store->priceText[1]->text, "400");
    EXPECT_EQ(store->strenthTextList[1]->text, "Bullet 250");
    EXPECT_EQ(store->money, 2000);
}

TEST_F(GamePlayStoreTest, APackAddsItsRoundsAndStoresThemWithTheCoins) {
    // Worked through: 20 + 250 = 270 rounds and 2000 - 400 = 1600 coins, the same in the stored
    // data, the globals and the labels.
    G::ammoCount = 20;
    store->itemBtnClick(1);
    EXPECT_EQ(G::ammoCount, 270);
    EXPECT_EQ(Data::getAmmo(), 270);
    EXPECT_EQ(Data::GetCoins(), 1600);
    EXPECT_EQ(G::money, 1600);
    EXPECT_EQ(store->moneyText->text, "1600");
    EXPECT_EQ(store->ammoText->text, "270");
    EXPECT_TRUE(store->purchaseMsg->activeSelf());
    EXPECT_EQ(Clicks(), 1);

    // One coin short of pack 0, so the notice appears and neither rounds nor coins move.
    Data::SetCoins(99);
    store->itemBtnClick(0);
    EXPECT_TRUE(store->notEnoghMoneyPannel->activeSelf());
    EXPECT_EQ(G::ammoCount, 270);
    EXPECT_EQ(Data::GetCoins(), 99);

    ExpectErrors errors({"no pack 2"});
    store->itemBtnClick(2);
    EXPECT_EQ(Data::GetCoins(), 99);
}

TEST_F(GamePlayStoreTest, HealthRefillsChargeOnlyBelowTheirLevel) {
    struct Case {
        const char* name;
        float health;
        int coins;
        int charged;
        float healthAfter;
        const char* panel;  // the one panel shown, or null
    };
    // The rows sit on the edges: Half lifts 40 to 50 for 900 coins but refuses at exactly 50, and
    // Quater sells at exactly 500 coins but not at 499.
    const Case cases[] = {
        {"Half", 60, 2000, 0, 60, "HealthNotice"}, {"Half", 40, 2000, 900, 50, "Bought"},
        {"Half", 50, 2000, 0, 50, "HealthNotice"}, {"Quater", 10, 500, 500, 25, "Bought"},
        {"Quater", 10, 499, 0, 10, "NotEnough"},   {"Full", 99, 1500, 1500, 100, "Bought"},
        {"Full", 100, 100, 0, 100, "NotEnough"},  // the balance is checked first
        {"Double", 10, 2000, 0, 10, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.health));
        // All rows share one store, so the panel raised by the row before is closed first; left
        // up, it would count against this row.
        for (GameObject* panel :
             {store->notEnoghMoneyPannel.get(), store->playerHeatlhNofiy.get(), store->purchaseMsg.get()})
            panel->SetActive(false);
        Data::SetCoins(c.coins);
        G::playerHealth = c.health;
        const int clicks = Clicks();
        store->HealthitemBtnClick(c.name);
        EXPECT_EQ(Data::GetCoins(), c.coins - c.charged);
        EXPECT_EQ(G::playerHealth, c.healthAfter);
        // The null test comes first because a std::string must not be built from a null pointer;
        // for the unknown refill all three comparisons then expect false.
        EXPECT_EQ(store->notEnoghMoneyPannel->activeSelf(), c.panel && std::string(c.panel) == "NotEnough");
        EXPECT_EQ(store->playerHeatlhNofiy->activeSelf(), c.panel && std::string(c.panel) == "HealthNotice");
        EXPECT_EQ(store->purchaseMsg->activeSelf(), c.panel && std::string(c.panel) == "Bought");
        EXPECT_EQ(Clicks(), clicks + (c.panel ? 1 : 0)) << "an unknown refill is silent";
    }
}

TEST_F(GamePlayStoreTest, TheQuickRefillHasNoBalanceCheckAndChargesTheBalanceAsItIsNow) {
    Data::SetCoins(30);  // less than the 2000 the panel read at start
    // Health goes from 70 to 100 for 50 coins, taken from the 30 stored now: 30 - 50 = -20. Taken
    // from the 2000 read at start, the result would be 1950.
    G::playerHealth = 70;
    store->BtnClick("btnHealth");
    EXPECT_EQ(G::playerHealth, 100);
    EXPECT_EQ(Data::GetCoins(), -20);
    EXPECT_EQ(G::money, -20);
    EXPECT_TRUE(store->purchaseMsg->activeSelf());

    store->BtnClick("btnHealth");  // already full
    EXPECT_EQ(Data::GetCoins(), -20);
    EXPECT_TRUE(store->playerHeatlhNofiy->activeSelf());
}

TEST_F(GamePlayStoreTest, OpeningPausesAndEveryWayOutResumes) {
    for (const char* out : {"btnClose", "btnCancel"}) {
        SCOPED_TRACE(out);
        store->BtnClick("btnInGamePannel");
        EXPECT_EQ(Time::timeScale, 0);
        EXPECT_TRUE(G::isPause);
        EXPECT_TRUE(store->gameplayStore->activeSelf());
        EXPECT_FALSE(store->mainPannel->activeSelf());
        // Raised by hand on each pass. The last pass leaves through btnCancel, so the check after
        // the loop is about that button.
        store->purchaseMsg->SetActive(true);
        store->BtnClick(out);
        EXPECT_EQ(Time::timeScale, 1);
        EXPECT_FALSE(G::isPause);
        EXPECT_FALSE(store->gameplayStore->activeSelf());
        EXPECT_TRUE(store->mainPannel->activeSelf());
    }
    EXPECT_FALSE(store->purchaseMsg->activeSelf()) << "cancel also closes the purchase message";
    // One of the two names below is listed and the other is not, so the count rises by 1, not 2.
    const int clicks = Clicks();
    store->BtnClick("btnWatchVideo");
    store->BtnClick("btnUnknown");
    EXPECT_EQ(Clicks(), clicks + 1) << "only listed names click";
}

TEST_F(GamePlayStoreTest, LosingOrGainingFocusStoresTheRounds) {
    // Only the global count is set here, so the 77 found in the stored data was put there by the
    // focus call.
    G::ammoCount = 77;
    store->OnApplicationFocus(false);
    EXPECT_EQ(Data::getAmmo(), 77);
}

}  // namespace
