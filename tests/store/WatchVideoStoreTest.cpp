// The video store: offers counted across videos (and launches) that pay at their target and start
// again at 0, the dispatcher reaching them by the chosen offer, no video without a network, the way
// back to the gun store, and the kicks a finished video brings.
#include <gtest/gtest.h>

#include <string>

#include "ads/Data_KTN.h"
#include "missions/GameUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "store/WatchVideoStore.h"
#include "support/GameTest.h"
#include "support/HudRig.h"

namespace {

using G = GlobalConstant;

// Each test begins with the singletons cleared, the network reachable and one store already open.
// The destructor undoes the same process-wide state, since the two Instance references, the
// reachability override and the time scale all outlive a test.
class WatchVideoStoreTest : public GameTest {
protected:
    WatchVideoStoreTest() {
        GameUI::Instance.Reset();
        WatchVideoStore::Instance.Reset();
        Application::SetReachabilityForTests(NetworkReachability::ReachableViaLocalAreaNetwork);
        // Opening comes after the resets, so that the store created here is the one left in
        // WatchVideoStore::Instance.
        Open();
    }
    ~WatchVideoStoreTest() override {
        Application::SetReachabilityForTests(std::nullopt);
        GameUI::Instance.Reset();
        WatchVideoStore::Instance.Reset();
        // Opening the panel stops time, so a test that ends with it open would otherwise hand a
        // time scale of 0 to the next one.
        Time::timeScale = 1;
    }
    // A video store as the HUD carries it; a second call is the next launch's.
    void Open() {
        GameObject* go = GameObject::Create("VideoStore");
        store = go->AddComponent<WatchVideoStore>();
        // Offers are numbered from 1 in the buttons and in Data but from 0 in these lists: offer 2
        // is element 1, with a target of 3 videos and a reward of 400.
        store->numberOfvideo = {1, 3, 2, 5};
        store->reward = {100, 400, 250, 800};
        // One label of each kind per offer, pushed in the order of the targets above, so that one
        // index finds an offer's count, target and reward.
        for (int i = 0; i < 4; ++i) {
            store->watchvideoCount.push_back(Label("Count"));
            store->TotalWatchVideoText.push_back(Label("Target"));
            store->rewardText.push_back(Label("Reward"));
        }
        store->money = Label("Money");
        store->videoStore = Object("VideoPanel", false);
        store->gameplaystore = Object("ShopPanel", true);
        store->mainPannel = Object("Main", true);
        store->erroPanel = Object("NoNetwork", false);
        store->gunStore = Object("GunStore", false);
        // The frame runs only now, when every target and label is in place, because the store's
        // start writes the texts from them.
        scope.Frames(1);
    }
    Text* Label(const char* name) { return GameObject::Create(name)->AddComponent<Text>(); }
    GameObject* Object(const char* name, bool active) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(active);
        return go;
    }
    // A video of the chosen offer watched to the end, as the ads layer reports it.
    static void VideoFinished(int offer) {
        // Must be set before the report: the report carries no offer number, so the dispatcher can
        // only read it from here.
        G::watchVideo = offer;
        Data_KTN::RewardedAdWatched();
    }

    WatchVideoStore* store = nullptr;
};

TEST_F(WatchVideoStoreTest, StartShowsCountsTargetsAndRewards) {
    // The fixture's store has already shown its counts by now, so the saved 2 can only appear
    // through the second Open. Offer 4 is label 3.
    Data::SetWatchVideo4(2);
    Open();
    EXPECT_EQ(store->watchvideoCount[3]->text, "2");
    EXPECT_EQ(store->TotalWatchVideoText[1]->text, "3");
    EXPECT_EQ(store->rewardText[2]->text, "$250");
    EXPECT_EQ(WatchVideoStore::Instance.get(), store) << "the latest store is the one the dispatcher reaches";
}

TEST_F(WatchVideoStoreTest, OfferTwoPaysOnItsThirdVideoAndStartsAgain) {
    // A balance other than 0 shows that the reward is added to the coins and doesn't replace them.
    Data::SetCoins(10);
    VideoFinished(2);
    VideoFinished(2);
    EXPECT_EQ(Data::GetWatchVideo2(), 2);
    EXPECT_EQ(store->watchvideoCount[1]->text, "2");
    EXPECT_EQ(Data::GetCoins(), 10) << "nothing paid short of the target";

    // Open points the fixture's store at the new object with fresh labels, so the checks below
    // read the second store and not the first.
    Open();  // the count survives a new launch
    VideoFinished(2);
    // The third video meets the target of 3: 10 coins + 400 make 410.
    EXPECT_EQ(Data::GetCoins(), 410);
    EXPECT_EQ(store->money->text, "410");
    EXPECT_EQ(Data::GetWatchVideo2(), 0);
    EXPECT_EQ(store->watchvideoCount[1]->text, "0");
    EXPECT_EQ(Data::GetWatchVideo1() + Data::GetWatchVideo3() + Data::GetWatchVideo4(), 0)
        << "only the watched offer counts";
}

TEST_F(WatchVideoStoreTest, AnOfferWhoseTargetWasLoweredBelowItsCountStillPays) {
    Data::SetCoins(0);
    // One more video makes 8, past offer 4's target of 5 without ever being equal to it, so the
    // payment needs an at-least comparison. The surplus isn't carried over: the count goes back to
    // 0 and not to 3.
    Data::SetWatchVideo4(7);  // counted while the target was higher
    VideoFinished(4);
    EXPECT_EQ(Data::GetCoins(), 800);
    EXPECT_EQ(Data::GetWatchVideo4(), 0);
}

TEST_F(WatchVideoStoreTest, AnOfferButtonChoosesTheOfferOnlyWithANetwork) {
    // Both start at values the click has to change, so that neither check below can pass on a
    // leftover.
    G::watchVideo = 6;
    G::isStoreWatch = true;
    store->BtnClick("watc3");
    EXPECT_EQ(G::watchVideo, 3);
    EXPECT_FALSE(G::isStoreWatch);
    EXPECT_FALSE(store->erroPanel->activeSelf());

    Application::SetReachabilityForTests(NetworkReachability::NotReachable);
    // The refused click names another offer than the one chosen before, so a choice made despite
    // the missing network would show as 1 instead of 3.
    store->BtnClick("watc1");
    EXPECT_TRUE(store->erroPanel->activeSelf());
    EXPECT_EQ(G::watchVideo, 3) << "nothing asked for, nothing counted";
    store->BtnClick("btnErrorOk");
    EXPECT_FALSE(store->erroPanel->activeSelf());

    store->BtnClick("watc5");  // not an offer
    EXPECT_EQ(G::watchVideo, 3);
}

TEST_F(WatchVideoStoreTest, CancelGoesBackToTheGunStoreOrResumesPlay) {
    store->BtnClick("BtnWatchVideoPannel");
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(G::isPause);
    EXPECT_TRUE(store->videoStore->activeSelf());
    EXPECT_FALSE(store->gameplaystore->activeSelf());
    EXPECT_FALSE(store->mainPannel->activeSelf());

    // Set by hand in place of a real visit to the gun store. Cancel reads it to pick the way back
    // and clears it, which the second round below relies on.
    G::isGunStor = true;  // opened from the gun store
    store->BtnClick("btnCancel");
    EXPECT_FALSE(G::isGunStor);
    EXPECT_FALSE(store->videoStore->activeSelf());
    EXPECT_TRUE(store->gunStore->activeSelf());
    EXPECT_TRUE(G::isPause) << "the gun store's own close resumes";

    // The same two clicks with the flag now cleared: this time cancel itself restarts time and
    // brings the main panel back.
    store->BtnClick("BtnWatchVideoPannel");
    store->BtnClick("btnCancel");
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(G::isPause);
    EXPECT_TRUE(store->mainPannel->activeSelf());
    EXPECT_FALSE(store->videoStore->activeSelf());
}

TEST_F(WatchVideoStoreTest, OnlyAFinishedKickVideoBringsFiveKicksAndClosesThePanel) {
    rigs::Hud hud = rigs::MakeHud();
    hud.ui->SetEnabled(false);
    hud.ui->panels.LowKicksPanel->SetActive(true);
    G::totalHaveKicks = 0;
    // The two unfinished results go first, while the panel is still open and the kicks are 0, so
    // that either effect would be noticed before the finished video causes both.
    for (ShowResult r : {ShowResult::Failed, ShowResult::Skipped}) WatchVideoStore::HandleShowResultKick(r);
    EXPECT_EQ(G::totalHaveKicks, 0);
    EXPECT_TRUE(hud.ui->panels.LowKicksPanel->activeSelf());
    WatchVideoStore::HandleShowResultKick(ShowResult::Finished);
    EXPECT_EQ(G::totalHaveKicks, 5);
    EXPECT_FALSE(hud.ui->panels.LowKicksPanel->activeSelf());
}

}  // namespace
