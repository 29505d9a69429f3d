// The game's wrappers of the networks: the third network's retries, the connectivity check, the
// first network's banner set-up and its event lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdMob_KTN.h"
#include "ads/AdsIds_KTN.h"
#include "ads/CheckInternetPing_KTN.h"
#include "ads/DestroyAdsLoadPannel.h"
#include "ads/Lovin_KTN.h"
#include "platform/ads/FirstNetwork.h"
#include "platform/ads/SecondNetwork.h"
#include "platform/ads/ThirdNetwork.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "state/Data.h"
#include "support/AdsRig.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"

namespace {
// The AdMob_KTN state is static and outlives a test, so the fixture releases it both before and
// after each one. The listener's volume is static too, and a test here mutes it through network
// events, so the destructor puts it back to 1.
class NetworkWrappersTest : public GameTest {
protected:
    // By the time this body runs, the ads member is already constructed, so the release happens
    // with the rig in place.
    NetworkWrappersTest() { AdMob_KTN::ReleaseAll(); }
    ~NetworkWrappersTest() override {
        AdMob_KTN::ReleaseAll();
        AudioListener::volume = 1;
    }
    // Members are destroyed after the destructor's body, so the rig still exists while ReleaseAll
    // runs there.
    AdsRig ads;
};

// The first request plus 100 retries make 101 requests, and count holds only the retries, hence
// 100.
TEST_F(NetworkWrappersTest, AFailedRewardedLoadIsRetriedAtMostAHundredTimes) {
    // Supplied before the component exists, so that its very first request already meets the zero
    // fill rate.
    ads.Supply(R"({"ThirdNetworkFillRate": 0, "ThirdNetworkLatency": 0})");
    LogCapture log;
    auto* lovin = GameObject::Create("Lovin")->AddComponent<Lovin_KTN>();
    // Far more frames than the retries allowed, so that a retry count without a bound would have
    // room to run past 100.
    scope.Frames(400);
    EXPECT_EQ(lovin->count, 100);
    EXPECT_EQ(AdNetworks::pendingLoads(), 0);  // no 102nd request
    EXPECT_FALSE(ThirdNetwork::IsRewardedInterstitialReady());
}

TEST_F(NetworkWrappersTest, ThirdNetworkEventsMuteAndPay) {
    auto* lovin = GameObject::Create("Lovin")->AddComponent<Lovin_KTN>();
    scope.Frames(1);
    // The balance starts at 0 so that the 50 checked below can only come from this one reward.
    Data::SetCoins(0);
    GlobalConstant::watchVideo = 5;
    lovin->onAppLovinEventReceived("VIDEOBEGAN");
    EXPECT_FLOAT_EQ(AudioListener::volume, 0);
    // The event names 10 coins, yet the balance rises by 50: the payment follows watchVideo, here
    // 5, and not the amount in the event. The same event also ends the mute that VIDEOBEGAN began.
    lovin->onAppLovinEventReceived("REWARDAPPROVEDINFO|10|coins");
    EXPECT_FLOAT_EQ(AudioListener::volume, 1);
    EXPECT_EQ(Data::GetCoins(), 50);
    lovin->onAppLovinEventReceived("DISPLAYEDINTER");
    lovin->onAppLovinEventReceived("HIDDENINTER");
    EXPECT_FLOAT_EQ(AudioListener::volume, 1);
    // Without any network the events are not acted on.
    Application::SetReachabilityForTests(NetworkReachability::NotReachable);
    // The reward comes before VIDEOBEGAN on purpose. In the opposite order a wrongly accepted
    // reward would lift a wrongly accepted mute, and the volume check would miss both. If this
    // reward were paid, the coins would be 100 instead of 50.
    lovin->onAppLovinEventReceived("REWARDAPPROVEDINFO|10|coins");
    lovin->onAppLovinEventReceived("VIDEOBEGAN");
    EXPECT_EQ(Data::GetCoins(), 50);
    EXPECT_FLOAT_EQ(AudioListener::volume, 1);
}

// A request made while busy is dropped, not queued: its callback is never called, neither at once
// nor when the running check ends.
TEST_F(NetworkWrappersTest, ASecondPingRequestWhileOneRunsGetsNoAnswer) {
    auto* ping = GameObject::Create("Ping")->AddComponent<CheckInternetPing_KTN>();
    ASSERT_EQ(CheckInternetPing_KTN::instance.get(), ping);
    std::vector<bool> answers;
    ping->CheckInternetConnection([&](bool reachable, int) { answers.push_back(reachable); });
    EXPECT_TRUE(ping->busy);
    // This callback adds two entries, so even a single call of it would spoil the count of one
    // expected below, whatever the first request answered.
    ping->CheckInternetConnection([&](bool reachable, int) {
        answers.push_back(!reachable);
        answers.push_back(false);
    });
    AdsRig::RealSeconds(scope, 1.5f);  // past the time-out, answered or not
    // Only the number of answers is checked, not their value, since that can depend on the network
    // of the machine running the test.
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_FALSE(ping->busy);
    EXPECT_FLOAT_EQ(ping->tempTime, 0);
    // Free again: the next request is answered.
    ping->CheckInternetConnection([&](bool reachable, int) { answers.push_back(reachable); });
    AdsRig::RealSeconds(scope, 1.5f);
    EXPECT_EQ(answers.size(), 2u);
}

// Reachable is a static function of its four arguments, so this runs as a plain TEST without the
// fixture or a real ping.
TEST(PingRule, ReachableOnlyWhenAnsweredInTimeUnder120Ms) {
    using St = Ping::Status;
    // Both limits are strict. An answer of 119 ms passes and one of 120 ms does not; a quick
    // answer of 40 ms still fails when the wait has reached the time-out of 1 second. A time-out
    // fails even after only 0.3 seconds, because the status decides there. Unavailable passes
    // although its ms is -1.
    struct Case {
        St status;
        int ms;
        float waited;
        bool reachable;
    } cases[] = {
        {St::Answered, 30, 0.05f, true},   {St::Answered, 119, 0.2f, true},
        {St::Answered, 120, 0.2f, false},  {St::Answered, 500, 0.6f, false},
        {St::Answered, 40, 1.0f, false},  // waited the whole time-out
        {St::TimedOut, -1, 1.0f, false},   {St::TimedOut, -1, 0.3f, false},
        {St::Unavailable, -1, 0.0f, true},  // the system forbids ICMP: the device's reachability stands
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckInternetPing_KTN::Reachable(c.status, c.ms, c.waited, 1.0f), c.reachable)
            << static_cast<int>(c.status) << " " << c.ms << " ms after " << c.waited << " s";
}

TEST_F(NetworkWrappersTest, BannerPositionsAndSizesAsTheNetworkCodesThem) {
    using P = FirstNetwork::AdPosition;
    // The codes follow the network's numbering, which need not be the order of BannerPosition, so
    // each pair is written out. A new position needs its own row here.
    const std::pair<BannerPosition, int> positions[] = {
        {BannerPosition::Bottom, 1},   {BannerPosition::Top, 0},        {BannerPosition::TopLeft, 2},
        {BannerPosition::TopRight, 3}, {BannerPosition::BottomLeft, 4}, {BannerPosition::BottomRight, 5},
        {BannerPosition::Center, 6}};
    for (auto [position, code] : positions)
        EXPECT_EQ(static_cast<int>(AdMob_KTN::PositionCode(position)), code) << static_cast<int>(position);
    EXPECT_EQ(static_cast<int>(P::Top), 0);

    // The adaptive banner spans the safe area, in the network's units.
    Screen::SetSize(1280, 720);
    // 40 pixels are cut from each side of the 1280, leaving a width of 1200.
    Screen::SetSafeArea({40, 0, 1200, 720});
    LogCapture log;
    const auto size = AdMob_KTN::SizeFor(BannerSize::Adaptive);
    // The division is truncated to whole units. With a device scale of 2, for example, 1200 pixels
    // would give 600 units.
    const int units = static_cast<int>(1200 / FirstNetwork::DeviceScale());
    EXPECT_EQ(size.width, units);
    EXPECT_EQ(log.Count("requesting width: " + std::to_string(units)), 1);
    EXPECT_EQ(AdMob_KTN::SizeFor(BannerSize::MediumRectangle).height, 250);
    // The safe area is static state, so it is set back to the whole screen for whatever runs next.
    Screen::SetSafeArea({0, 0, 1280, 720});
}

// One request is made by hand, and the close must make the second. That is why the loaded line is
// counted once before the show and twice after the close, with an interstitial ready again at the
// end.
TEST_F(NetworkWrappersTest, AClosedInterstitialAsksForTheNext) {
    FirstNetwork::Initialize("app");
    LogCapture log;
    AdMob_KTN::RequestInterstitial();
    AdsRig::RealSeconds(scope, 0.2f);
    EXPECT_EQ(log.Count("HandleInterstitialLoaded event received."), 1);
    // An ASSERT, because the steps below make no sense without an ad to show.
    ASSERT_TRUE(AdMob_KTN::IsInterstitialReady());
    AdMob_KTN::ShowInterstitial();
    AdsRig::RealSeconds(scope, 1.1f);
    TapKey(KeyCode::Escape);
    AdsRig::RealSeconds(scope, 0.2f);
    EXPECT_EQ(log.Count("HandleInterstitialOpened event received"), 1);
    EXPECT_EQ(log.Count("HandleInterstitialClosed event received"), 1);
    EXPECT_EQ(log.Count("HandleInterstitialLoaded event received."), 2);
    EXPECT_TRUE(AdMob_KTN::IsInterstitialReady());
}

TEST_F(NetworkWrappersTest, StartUpHandsTheIdsOnWithoutLoggingThem) {
    Assets::SetContentRoot(GP_SOURCE_DIR "/content");
    LogCapture log;
    GameObject* go = GameObject::Create("Ads");
    // The object stays inactive until appId is filled in, since activating it is what starts the
    // component and hands the ids on.
    go->SetActive(false);
    auto* ids = go->AddComponent<AdsIds_KTN>();
    ids->appId = "app-from-the-scene";
    go->SetActive(true);
    EXPECT_EQ(AdMob_KTN::appId, "app-from-the-scene");
    EXPECT_FALSE(AdMob_KTN::interstitialId.empty());  // from content/ads/ids.json
    EXPECT_FALSE(Lovin_KTN::sdkKey.empty());
    EXPECT_TRUE(SecondNetwork::isInitialized());
    // find gives npos only when the id occurs nowhere in the line, so an id inside a longer
    // message fails as well. The log capture was opened before the object was activated, so the
    // lines of the start-up are covered.
    for (const auto& l : log.Lines()) {
        EXPECT_EQ(l.text.find(AdMob_KTN::interstitialId), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find(Lovin_KTN::sdkKey), std::string::npos) << l.text;
    }
}

TEST_F(NetworkWrappersTest, TheLoadingOverlayGoesAfterAThirdOfASecond) {
    GameObject::Create("Overlay")->AddComponent<DestroyAdsLoadPannel>();
    // The two waits stand on either side of a third of a second: at 0.25 the overlay is still
    // there, and at 0.25 + 0.1 = 0.35 it is gone.
    scope.Seconds(0.25f);
    EXPECT_EQ(CountNamed("Overlay"), 1);
    scope.Seconds(0.1f);
    EXPECT_EQ(CountNamed("Overlay"), 0);
}
}  // namespace
