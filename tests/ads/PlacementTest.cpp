// The interstitial placements: the end-of-level priority sequence over the three networks, the
// first main-menu visit, the pause placement, and the player's choice to have no ads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdMob_KTN.h"
#include "ads/AdsIds_KTN.h"
#include "ads/AdsSettings.h"
#include "ads/Adscaller_KTN.h"
#include "ads/RewardedAdsController.h"
#include "platform/ads/FirstNetwork.h"
#include "platform/ads/SecondNetwork.h"
#include "platform/ads/ThirdNetwork.h"
#include "platform/core/Log.h"
#include "platform/device/PlayerPrefs.h"
#include "support/AdsRig.h"
#include "support/GameTest.h"

namespace {
// Placements depend on static state: the wrapper's ads, the counters and priorities of AdsIds_KTN,
// and the player's ads setting. The constructor brings these to a known start, so a test may rely
// on the first visit really being the first.
class PlacementTest : public GameTest {
protected:
    PlacementTest() {
        AdMob_KTN::ReleaseAll();
        AdsIds_KTN::ResetForTests();
        // Ads are off by default on the desktop, so without this line no placement would show
        // anything here.
        AdsSettings::SetEnabled(true);
    }
    ~PlacementTest() override { AdMob_KTN::ReleaseAll(); }

    // Initialises the three networks with an interstitial loaded on the ones asked for; later
    // loads do not fill.
    void Ready(bool first, bool second, bool third) {
        // The rates are spliced into JSON text, so the flags become the digits 1 and 0 rather than
        // true and false.
        auto fill = [](bool on) { return on ? "1" : "0"; };
        ads.Supply(std::string("{") +
                   R"("FirstNetworkLatency": 0.1, "SecondNetworkLatency": 0.1, "ThirdNetworkLatency": 0.1,)" +
                   "\"FirstNetworkFillRate\": " + fill(first) + ", \"SecondNetworkFillRate\": " +
                   fill(second) + ", \"ThirdNetworkFillRate\": " + fill(third) + "}");
        FirstNetwork::Initialize("app");
        AdMob_KTN::RequestInterstitial();
        SecondNetwork::Initialize("game");
        ThirdNetwork::InitializeSdk();
        ThirdNetwork::PreloadInterstitial();
        // Twice the latency of 0.1 seconds, so all loads have settled before the fill rates drop
        // to 0. Dropping them earlier could empty the loads still on their way.
        AdsRig::RealSeconds(scope, 0.2f);
        ads.Supply(R"({"FirstNetworkFillRate": 0, "SecondNetworkFillRate": 0, "ThirdNetworkFillRate": 0})");
    }

    // Creates a placement that acts at once. The location has to be set while the object is
    // inactive, because activation runs the placement; any ad it shows is up when this returns.
    Adscaller_KTN* Placement(AdLocation where) {
        GameObject* go = GameObject::Create("Placement");
        go->SetActive(false);
        auto* p = go->AddComponent<Adscaller_KTN>();
        p->adLocation = where;
        go->SetActive(true);
        return p;
    }

    // Returns the networks tried, in log order. rfind with position 0 matches only at the start of
    // the line, and the prefix is 23 characters long, so "AdSequence: trying the third network"
    // yields "third network". A change to the log text must be made here too, including the 23.
    static std::vector<std::string> Tried(const LogCapture& log) {
        std::vector<std::string> out;
        for (const auto& l : log.Lines())
            if (l.text.rfind("AdSequence: trying the ", 0) == 0) out.push_back(l.text.substr(23));
        return out;
    }

    AdsRig ads;
};

// The arguments are the slots in the order they are tried. As the tests below show, 3 picks the
// third network, 2 the second, and both 1 and 0 the first, so (3, 2, 1, 0) tries the first network
// twice.
void SetPriorities(int a, int b, int c, int d) {
    AdsIds_KTN::AdPriority0 = a, AdsIds_KTN::AdPriority1 = b, AdsIds_KTN::AdPriority2 = c,
    AdsIds_KTN::AdPriority3 = d;
}

// With nothing loaded all four slots come up empty, which takes count to 4. That value then blocks
// the same object from running the sequence again, while a new object starts its own count at 0.
TEST_F(PlacementTest, PrioritiesTryTheNetworksInTheirOrderAndCountStaysAtFour) {
    SetPriorities(3, 2, 1, 0);
    Ready(false, false, false);
    LogCapture log;
    Adscaller_KTN* end = Placement(AdLocation::GameEnd);
    EXPECT_EQ(Tried(log), (std::vector<std::string>{"third network", "second network", "first network",
                                                    "first network"}));
    EXPECT_EQ(end->count, 4);
    EXPECT_EQ(PlayerPrefs::GetInt("AdsShow", 0), 1);
    EXPECT_FALSE(AdScreen::showing());

    // Later end-of-level requests of the same object try nothing, even with an ad ready...
    AdsRig::RealSeconds(scope, 0.2f);  // the loads the sequence asked for come back empty
    Ready(true, true, true);
    log.Clear();
    ASSERT_TRUE(ThirdNetwork::HasPreloadedInterstitial());
    // Switching the object off and on makes a second end-of-level request from the same component,
    // whose count is still 4.
    end->gameObject().SetActive(false);
    end->gameObject().SetActive(true);
    EXPECT_EQ(end->count, 4);
    EXPECT_TRUE(Tried(log).empty());
    EXPECT_FALSE(AdScreen::showing());
    // ...until the object is created anew.
    ASSERT_TRUE(ThirdNetwork::HasPreloadedInterstitial());
    Adscaller_KTN* fresh = Placement(AdLocation::GameEnd);
    EXPECT_EQ(Tried(log), std::vector<std::string>{"third network"});
    EXPECT_TRUE(AdScreen::showing());
    // An ad shown from the first slot leaves count at 0, so this object has not used up its
    // sequence.
    EXPECT_EQ(fresh->count, 0);
}

// One row: which networks hold an ad, which must show it, and which are tried on the way. The
// pause test leaves tried empty and does not compare it.
struct ReadyCase {
    bool first, second, third;
    const char* shown;
    std::vector<std::string> tried;
};

// In the second row the first network is ready as well, but the second stands earlier in the order
// and wins. In the last row two networks fail before the ad, yet count is still 0: failed tries do
// not stay counted once an ad is shown.
TEST_F(PlacementTest, TheFirstNetworkInTheOrderWithAnAdReadyShowsIt) {
    const ReadyCase cases[] = {
        {false, false, true, "third network", {"third network"}},
        {true, true, false, "second network", {"third network", "second network"}},
        {true, false, false, "first network", {"third network", "second network", "first network"}},
    };
    for (const ReadyCase& c : cases) {
        // The row before left its ad on the screen, so the networks are reset before this row
        // loads its own.
        AdNetworks::ResetForTests();
        AdMob_KTN::ReleaseAll();
        SetPriorities(3, 2, 1, 0);
        Ready(c.first, c.second, c.third);
        LogCapture log;
        Adscaller_KTN* end = Placement(AdLocation::GameEnd);
        EXPECT_EQ(Tried(log), c.tried) << c.shown;
        ASSERT_TRUE(AdScreen::showing()) << c.shown;
        EXPECT_EQ(AdScreen::network(), c.shown);
        EXPECT_EQ(end->count, 0);
    }
}

// An ad is ready from the start, so only the visit count can hold it back. The first visit raises
// adsCount to 1 and shows nothing; the second, from a new object, shows the ad.
TEST_F(PlacementTest, NoAdOnTheFirstMainMenuVisitOfARun) {
    Ready(true, false, false);
    Placement(AdLocation::MainMenu);
    EXPECT_FALSE(AdScreen::showing());
    EXPECT_EQ(AdsIds_KTN::adsCount, 1);
    Placement(AdLocation::MainMenu);
    ASSERT_TRUE(AdScreen::showing());
    EXPECT_EQ(AdScreen::network(), "first network");
}

// Each row takes away the winner of the row before, which proves the order one step at a time. No
// priorities are set, as this order is not read from them here.
TEST_F(PlacementTest, PauseTakesTheSecondNetworkThenTheThirdThenTheFirst) {
    const ReadyCase cases[] = {
        {true, true, true, "second network", {}},
        {true, false, true, "third network", {}},
        {true, false, false, "first network", {}},
    };
    for (const ReadyCase& c : cases) {
        AdNetworks::ResetForTests();
        AdMob_KTN::ReleaseAll();
        Ready(c.first, c.second, c.third);
        Placement(AdLocation::Pause);
        ASSERT_TRUE(AdScreen::showing()) << c.shown;
        EXPECT_EQ(AdScreen::network(), c.shown);
    }
}

TEST_F(PlacementTest, AdsOffSkipsInterstitialsAndTheBannerButNotRewardedOffers) {
    AdsSettings::SetEnabled(false);
    Ready(true, true, true);
    // The main menu comes twice because its first visit shows nothing even with ads on; only the
    // second proves that the setting holds the ad back.
    for (AdLocation where : {AdLocation::MainMenu, AdLocation::MainMenu, AdLocation::Selection,
                             AdLocation::Pause, AdLocation::GameEnd}) {
        Placement(where);
        EXPECT_FALSE(AdScreen::showing()) << static_cast<int>(where);
    }
    AdMob_KTN::RequestBanner();
    AdsRig::RealSeconds(scope, 0.2f);
    EXPECT_EQ(FirstNetwork::visibleBanners(), 0);

    // The same fill rate that loaded the second network's interstitial also loaded its rewarded
    // video, so an offer can be shown although the setting is still off.
    ASSERT_TRUE(SecondNetwork::IsReady("rewardedVideo"));
    RewardedAdsController::ShowRewardedAd();
    ASSERT_TRUE(AdScreen::showing());
    EXPECT_EQ(AdScreen::kind(), AdScreen::Kind::RewardedVideo);
}

TEST_F(PlacementTest, AdsAreOffByDefaultOnTheDesktop) {
    EXPECT_FALSE(Application::isMobilePlatform());
    // A new in-memory store drops the value the fixture's constructor saved, so Enabled has to
    // fall back on its default.
    SettingsStore::OpenGlobalInMemory();
    EXPECT_FALSE(AdsSettings::Enabled());
}
}  // namespace
