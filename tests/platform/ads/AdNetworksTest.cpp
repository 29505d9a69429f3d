// The networks' stand-ins: asynchronous loads with their fill rate and latency, one seed giving
// one run, and each network's way of reporting a shown ad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/FirstNetwork.h"
#include "platform/ads/SecondNetwork.h"
#include "platform/ads/ThirdNetwork.h"
#include "platform/ads/Toast.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/AdsRig.h"

namespace {
// Fixture for the network tests: each test gets its own engine, input system and ads rig. Key
// state is static, so it is reset on both sides of a test and no held key leaks into the next one.
// A typical test supplies settings, initialises a network, lets time pass for the load, shows the
// ad and closes it with a key tap.
class AdNetworksTest : public ::testing::Test {
protected:
    AdNetworksTest() {
        Input::Reset();
        scope.engine().AddSystem(&input);
    }
    ~AdNetworksTest() override {
        // This body runs before the members are destroyed, so the input system leaves the engine
        // while both still exist.
        scope.engine().RemoveSystem(&input);
        Input::Reset();
    }
    // Holds the key for one frame and releases it for another, so a later tap of the same key is a
    // fresh press. A tap therefore costs two frames of the test's time.
    void Tap(KeyCode key) {
        Input::SetKey(key, true);
        scope.Frames(1);
        Input::SetKey(key, false);
        scope.Frames(1);
    }

    // Declared first and so destroyed last: the input system and the rig go while the engine scope
    // is still there.
    EngineScope scope;
    InputSystem input;
    AdsRig ads;
};

TEST_F(AdNetworksTest, LoadsAnswerAfterTheirLatencyWithoutBlockingAFrame) {
    ads.Supply(R"({"SecondNetworkLatency": 0.5})");
    SecondNetwork::Initialize("game");
    EXPECT_FALSE(SecondNetwork::IsReady("rewardedVideo"));
    // 0.4 s is short of the 0.5 s latency; the 0.2 s further on makes 0.6 s, just past it.
    AdsRig::RealSeconds(scope, 0.4f);
    EXPECT_FALSE(SecondNetwork::IsReady("rewardedVideo"));
    AdsRig::RealSeconds(scope, 0.2f);
    EXPECT_TRUE(SecondNetwork::IsReady("rewardedVideo"));
    EXPECT_TRUE(SecondNetwork::IsReady(""));
    // A placement first asked about starts loading then.
    EXPECT_FALSE(SecondNetwork::IsReady("video2"));
    // The latency counts from the question about video2, not from Initialize, so the wait starts
    // over.
    AdsRig::RealSeconds(scope, 0.6f);
    EXPECT_TRUE(SecondNetwork::IsReady("video2"));
}

TEST_F(AdNetworksTest, NothingLoadsBeforeInitialisation) {
    // Once initialised, asking can itself start a load, as with video2 above. The same question
    // after the wait checks that this one started nothing.
    EXPECT_FALSE(SecondNetwork::IsReady());
    ThirdNetwork::PreloadInterstitial();
    FirstNetwork::InterstitialAd ad("unit");
    std::string failed;
    ad.OnAdFailedToLoad = [&](const std::string& m) { failed = m; };
    ad.LoadAd({});
    // Elsewhere in these tests 0.2 s is enough for a load with default settings, so after a full
    // second latency can't explain the missing ads.
    AdsRig::RealSeconds(scope, 1);
    EXPECT_FALSE(SecondNetwork::IsReady());
    EXPECT_FALSE(ThirdNetwork::HasPreloadedInterstitial());
    EXPECT_FALSE(ad.IsLoaded());
    EXPECT_EQ(failed, "the SDK is not initialised");
}

// Which of 40 interstitial loads filled, at a fill rate of one half.
std::vector<bool> Fills(EngineScope& scope, AdsRig& ads, uint32_t seed) {
    // With no latency, the single frame after each load is enough for its answer.
    ads.Supply(R"({"FirstNetworkFillRate": 0.5, "FirstNetworkLatency": 0})");
    // Seeded on every call, so a second run with the same seed repeats the sequence although the
    // network has already been used.
    AdNetworks::Seed(seed);
    FirstNetwork::Initialize("app");
    std::vector<bool> fills;
    for (int i = 0; i < 40; ++i) {
        FirstNetwork::InterstitialAd ad("unit");
        ad.LoadAd({});
        scope.Frames(1);
        fills.push_back(ad.IsLoaded());
    }
    return fills;
}

TEST_F(AdNetworksTest, OneSeedGivesTheSameFillsAndTheRateHolds) {
    // The three initialisers run from left to right, so the runs follow one another on the same
    // engine.
    const auto a = Fills(scope, ads, 11), b = Fills(scope, ads, 11), c = Fills(scope, ads, 12);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    const int filled = static_cast<int>(std::count(a.begin(), a.end(), true));
    // Half of 40 is 20; the bounds accept 9 to 31. With a fixed seed the count is the same on each
    // run, so the check can't fail now and then.
    EXPECT_GT(filled, 8);
    EXPECT_LT(filled, 32);
}

TEST_F(AdNetworksTest, ANetworkThatNeverFillsIsNeverReady) {
    ads.Supply(R"({"SecondNetworkFillRate": 0, "SecondNetworkLatency": 0.1})");
    SecondNetwork::Initialize("game");
    AdsRig::RealSeconds(scope, 12);  // past its retries too
    EXPECT_FALSE(SecondNetwork::IsReady());
    std::vector<ShowResult> results;
    SecondNetwork::Show("", [&](ShowResult r) { results.push_back(r); });
    // No frame runs after Show, so the failure has to be reported within the call itself.
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_FALSE(AdScreen::showing());
}

TEST_F(AdNetworksTest, SecondNetworkReportsHowItsVideoEnded) {
    SecondNetwork::Initialize("game");
    AdsRig::RealSeconds(scope, 0.2f);
    std::vector<ShowResult> results;
    SecondNetwork::Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    EXPECT_FALSE(SecondNetwork::IsReady("rewardedVideo"));  // used, the next one on its way
    AdsRig::RealSeconds(scope, 0.5f);
    Tap(KeyCode::Escape);
    // The list is kept across both shows, so the comparison at the end also catches a late second
    // report from the skipped video. Stopping here on a mismatch keeps the second show from
    // running on a wrong state.
    ASSERT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
    AdsRig::RealSeconds(scope, 0.2f);
    ASSERT_TRUE(SecondNetwork::IsReady("rewardedVideo"));
    SecondNetwork::Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    // Long enough for the video to finish, unlike the 0.5 s before the first tap; the key then
    // closes a watched ad.
    AdsRig::RealSeconds(scope, 3.1f);
    Tap(KeyCode::Return);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished}));
}

TEST_F(AdNetworksTest, ThirdNetworkTellsItsListenerInEventStrings) {
    ads.Supply(R"({"ThirdNetworkLatency": 0.1, "AdVideoSeconds": 1})");
    std::vector<std::string> events;
    // Set before the SDK starts, so no load event can be missed.
    ThirdNetwork::SetEventListener([&](const std::string& e) { events.push_back(e); });
    ThirdNetwork::InitializeSdk();
    ThirdNetwork::LoadRewardedInterstitial();
    ThirdNetwork::PreloadInterstitial();
    AdsRig::RealSeconds(scope, 0.2f);
    EXPECT_EQ(events, (std::vector<std::string>{"LOADEDREWARDED", "LOADEDINTER"}));
    ASSERT_TRUE(ThirdNetwork::IsRewardedInterstitialReady());

    events.clear();
    ThirdNetwork::ShowRewardedInterstitial();
    EXPECT_FALSE(ThirdNetwork::IsRewardedInterstitialReady());
    // Just past the one-second video, so the reward is due by the time the key closes the ad; it
    // is reported before the ad is hidden.
    AdsRig::RealSeconds(scope, 1.1f);
    Tap(KeyCode::Space);
    scope.Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"DISPLAYEDINTER", "VIDEOBEGAN", "VIDEOSTOPPED",
                                                "REWARDAPPROVEDINFO|1|coins", "HIDDENINTER"}));

    events.clear();
    // The new rate applies to loads from here on. The interstitial filled earlier can still be
    // shown, while the rewarded load fails.
    ads.Supply(R"({"ThirdNetworkFillRate": 0, "ThirdNetworkLatency": 0.1})");
    ThirdNetwork::LoadRewardedInterstitial();
    ThirdNetwork::ShowInterstitial();  // the preloaded one
    AdsRig::RealSeconds(scope, 0.3f);
    Tap(KeyCode::Escape);  // before the close button: no answer
    EXPECT_TRUE(AdScreen::showing());
    AdsRig::RealSeconds(scope, 1.5f);
    Tap(KeyCode::Escape);
    scope.Frames(1);
    // The load was requested first, but its failure takes 0.1 s and so arrives after the display
    // event, while the ad is still up.
    EXPECT_EQ(events, (std::vector<std::string>{"DISPLAYEDINTER", "LOADFAILED", "HIDDENINTER"}));
}

TEST_F(AdNetworksTest, FirstNetworkPaysARewardOnlyForAVideoWatchedToTheEnd) {
    FirstNetwork::Initialize("app");
    struct Case {
        bool watchToEnd;
        int rewards;
    } cases[] = {{false, 0}, {true, 1}};
    // Each round uses a new ad and new counters. Leaving early still opens and closes the ad once;
    // the reward alone differs.
    for (const Case& c : cases) {
        FirstNetwork::RewardedAd ad("unit");
        int rewards = 0, closed = 0, opened = 0;
        ad.OnUserEarnedReward = [&](const FirstNetwork::Reward&) { ++rewards; };
        ad.OnAdClosed = [&] { ++closed; };
        ad.OnAdOpening = [&] { ++opened; };
        ad.LoadAd({});
        AdsRig::RealSeconds(scope, 0.2f);
        ASSERT_TRUE(ad.IsLoaded());
        ad.Show();
        AdsRig::RealSeconds(scope, c.watchToEnd ? 3.1f : 1.0f);
        Tap(KeyCode::Escape);
        scope.Frames(1);
        EXPECT_EQ(rewards, c.rewards) << "watched to the end: " << c.watchToEnd;
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(opened, 1);
        EXPECT_FALSE(ad.IsLoaded());  // one show per load
    }
}

TEST_F(AdNetworksTest, BannerShowsOnceLoadedAndHides) {
    FirstNetwork::Initialize("app");
    FirstNetwork::BannerView banner("unit", FirstNetwork::AdSize::Banner(), FirstNetwork::AdPosition::Top);
    int loaded = 0;
    banner.OnAdLoaded = [&] { ++loaded; };
    banner.LoadAd({});
    // Nothing is visible during the latency. The banner then appears without a call to Show.
    EXPECT_EQ(FirstNetwork::visibleBanners(), 0);
    AdsRig::RealSeconds(scope, 0.2f);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(FirstNetwork::visibleBanners(), 1);
    banner.Hide();
    EXPECT_EQ(FirstNetwork::visibleBanners(), 0);
    // Shown again first, so that the zero below tests Destroy and isn't left over from Hide.
    banner.Show();
    banner.Destroy();
    EXPECT_EQ(FirstNetwork::visibleBanners(), 0);
}

TEST_F(AdNetworksTest, AToastStaysForThreeSecondsAndTheNextReplacesIt) {
    Toast::Show("one");
    // Replaces the first at once instead of queueing behind it: a queued toast would still be up
    // at 3.1 s, where the last check expects none.
    Toast::Show("two");
    EXPECT_EQ(Toast::current(), "two");
    AdsRig::RealSeconds(scope, 2.9f);
    EXPECT_EQ(Toast::current(), "two");
    AdsRig::RealSeconds(scope, 0.2f);
    EXPECT_EQ(Toast::current(), "");
}
}  // namespace
