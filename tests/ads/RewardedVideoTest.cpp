// Rewarded videos of the selection and store screens: the networks in their order, and a reward
// paid through the dispatcher only for a video watched to its end.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdMob_KTN.h"
#include "ads/AdsSettings.h"
#include "ads/Lovin_KTN.h"
#include "ads/RewardedAdsController.h"
#include "ads/VideoAdsController.h"
#include "platform/ads/FirstNetwork.h"
#include "platform/ads/SecondNetwork.h"
#include "platform/ads/ThirdNetwork.h"
#include "platform/ads/Toast.h"
#include "platform/core/Log.h"
#include "state/Data.h"
#include "support/AdsRig.h"
#include "support/GameTest.h"

namespace {
// The numeric values appear in the failure messages, where 0 stands for the first network.
enum class Net { First, Second, Third };

// Each test loads a video on one network with OnlyReady, shows it through a controller, and then
// plays the viewer with Answer.
class RewardedVideoTest : public GameTest {
protected:
    RewardedVideoTest() { AdMob_KTN::ReleaseAll(); }
    ~RewardedVideoTest() override { AdMob_KTN::ReleaseAll(); }

    // Only `net` has a rewarded video loaded; the third network's events reach its wrapper.
    void OnlyReady(Net net) {
        // Only the chosen network gets a fill rate of 1. The other two do start up, but their
        // loads come back empty, so the controller has to pass over them.
        auto fill = [net](Net n) { return n == net ? "1" : "0"; };
        ads.Supply(std::string("{") + "\"FirstNetworkFillRate\": " + fill(Net::First) +
                   ", \"SecondNetworkFillRate\": " + fill(Net::Second) + ", \"ThirdNetworkFillRate\": " +
                   fill(Net::Third) + R"(, "FirstNetworkLatency": 0.1, "SecondNetworkLatency": 0.1,
                   "ThirdNetworkLatency": 0.1, "AdVideoSeconds": 2})");
        // The component must exist before the third network's ad plays, because that network's
        // events, and with them its reward, arrive through this object.
        GameObject::Create("Lovin")->AddComponent<Lovin_KTN>();
        FirstNetwork::Initialize("app");
        AdMob_KTN::CreateAndLoadRewardedAd();
        SecondNetwork::Initialize("game");
        AdsRig::RealSeconds(scope, 0.2f);  // Lovin's start: the SDK up, a rewarded interstitial asked for
        AdsRig::RealSeconds(scope, 0.2f);
    }
    // The video lasts 2 seconds, so 2.1 seconds reach its end and 0.5 do not. Escape closes it in
    // both cases, which leaves the time watched as the only difference. The last wait lets the
    // events arrive, and checks made before it could miss the reward.
    void Answer(bool watchToEnd) {
        AdsRig::RealSeconds(scope, watchToEnd ? 2.1f : 0.5f);
        TapKey(KeyCode::Escape);
        AdsRig::RealSeconds(scope, 0.1f);  // the networks' events
    }

    AdsRig ads;
};

// One row: the network, whether the video is watched to the end, the coins expected from a balance
// of 0, and the toast, empty where none is expected.
struct PayCase {
    Net net;
    bool watchToEnd;
    int coins;
    const char* toast;
};

// Every network pays 50 for a full watch and nothing for a skipped one, but their toasts differ:
// the third shows none either way, and only the second tells the viewer to try again.
TEST_F(RewardedVideoTest, PaysThroughTheDispatcherOnlyWhenWatchedToTheEnd) {
    const PayCase cases[] = {
        {Net::First, false, 0, ""},  // the first network closes quietly
        {Net::First, true, 50, "Reward hase added"},
        {Net::Second, false, 0, "try again to get reward"},
        {Net::Second, true, 50, "Reward hase added"},
        {Net::Third, false, 0, ""},
        {Net::Third, true, 50, ""},
    };
    for (const PayCase& c : cases) {
        const std::string what =
            "network " + std::to_string(static_cast<int>(c.net)) + (c.watchToEnd ? " watched" : " skipped");
        // A row must not inherit the ad, the coins or the toast of the row before, so everything
        // is set up again, including the selector that makes the reward 50.
        AdNetworks::ResetForTests();
        AdMob_KTN::ReleaseAll();
        Data::SetCoins(0);
        GlobalConstant::watchVideo = 5;
        OnlyReady(c.net);
        RewardedAdsController::ShowRewardedAd();
        ASSERT_TRUE(AdScreen::showing()) << what;
        EXPECT_EQ(AdScreen::kind(), AdScreen::Kind::RewardedVideo);
        Answer(c.watchToEnd);
        EXPECT_FALSE(AdScreen::showing()) << what;
        EXPECT_EQ(Data::GetCoins(), c.coins) << what;
        EXPECT_EQ(Toast::current(), c.toast) << what;
    }
}

// The networks are first brought up with a video and then reset, so the controller finds nothing
// to show on any of them and falls back to the toast.
TEST_F(RewardedVideoTest, NothingReadyShowsTheToast) {
    OnlyReady(Net::First);
    AdNetworks::ResetForTests();
    AdMob_KTN::ReleaseAll();
    RewardedAdsController::ShowRewardedAd();
    EXPECT_FALSE(AdScreen::showing());
    EXPECT_EQ(Toast::current(), "Video ad not available at this time");
}

// watchVideo is 5, which would otherwise pay 50 and make the balance 57. isStoreWatch takes
// precedence, so the coins stay at 7 and the usual reward line is not logged.
TEST_F(RewardedVideoTest, AStoreWatchUnlocksInsteadOfPaying) {
    OnlyReady(Net::Second);
    Data::SetCoins(7);
    GlobalConstant::watchVideo = 5;
    GlobalConstant::isStoreWatch = true;
    LogCapture log;
    VideoAdsController::ShowRewardedAd();
    ASSERT_TRUE(AdScreen::showing());
    Answer(true);
    EXPECT_EQ(Data::GetCoins(), 7);
    EXPECT_EQ(log.Count("Reward Received"), 0);
}

// The setting is turned off before the video is loaded, so both the loading and the showing of a
// rewarded video are covered.
TEST_F(RewardedVideoTest, RewardedOffersWorkWithAdsOff) {
    AdsSettings::SetEnabled(false);
    OnlyReady(Net::First);
    Data::SetCoins(0);
    GlobalConstant::watchVideo = 5;
    RewardedAdsController::ShowRewardedAd();
    ASSERT_TRUE(AdScreen::showing());
    Answer(true);
    EXPECT_EQ(Data::GetCoins(), 50);
}
}  // namespace
