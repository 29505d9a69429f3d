/*
 * Drives the banner, interstitial and rewarded ads of the first network through static objects.
 * Start sets the network up and makes the first request of each kind; after that the ads' own
 * handlers and the show and ready calls keep the supply going. Every request builds a new ad
 * object, attaches its handlers and only then loads it. The ids and banner settings must be in the
 * static fields before Start runs.
 */
#include "ads/AdMob_KTN.h"

#include "ads/AdsSettings.h"
#include "ads/Data_KTN.h"
#include "platform/ads/Toast.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/Screen.h"
#include "state/GlobalConstant.h"

GP_REGISTER(AdMob_KTN)

void AdMob_KTN::Start() {
    FirstNetwork::SetiOSAppPauseOnBackground(true);
    FirstNetwork::Initialize(appId);
    Object::DontDestroyOnLoad(&gameObject());
    // Both values go into the BannerView constructor, so they have to be worked out before
    // RequestBanner.
    adPosition = PositionCode(bannerPosition);
    adSize = SizeFor(bannerSize);
    RequestBanner();
    RequestInterstitial();
    CreateAndLoadRewardedAd();
}

void AdMob_KTN::OnDestroy() { ReleaseAll(); }

FirstNetwork::AdPosition AdMob_KTN::PositionCode(BannerPosition position) {
    using P = FirstNetwork::AdPosition;
    switch (position) {
        case BannerPosition::Bottom:
            return P::Bottom;
        case BannerPosition::Top:
            return P::Top;
        case BannerPosition::TopLeft:
            return P::TopLeft;
        case BannerPosition::TopRight:
            return P::TopRight;
        case BannerPosition::BottomLeft:
            return P::BottomLeft;
        case BannerPosition::BottomRight:
            return P::BottomRight;
        case BannerPosition::Center:
            return P::Center;
    }
    // Reached only by a value outside the enumerators; it falls back to the default position.
    return P::Bottom;
}

FirstNetwork::AdSize AdMob_KTN::SizeFor(BannerSize size) {
    using S = FirstNetwork::AdSize;
    switch (size) {
        case BannerSize::Banner:
            return S::Banner();
        case BannerSize::SmartBanner:
            return S::SmartBanner();
        case BannerSize::MediumRectangle:
            return S::MediumRectangle();
        case BannerSize::IABBanner:
            return S::IABBanner();
        case BannerSize::Leaderboard:
            return S::Leaderboard();
        case BannerSize::Adaptive: {
            // The safe area is preferred; a width of zero or less falls back to the full screen
            // width.
            const float safeWidth = Screen::safeArea().width;
            const float width = safeWidth > 0 ? safeWidth : static_cast<float>(Screen::width());
            // Turns pixels into the network's density-independent units, dropping the fraction:
            // 1080 pixels at a scale of 3 ask for 360 units.
            const int units = static_cast<int>(width / FirstNetwork::DeviceScale());
            Debug::Log("requesting width: ", units);
            return S::CurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(units);
        }
    }
    return S::Banner();
}

// Built anew for each load, so a test device set later counts from the next request on.
FirstNetwork::AdRequest AdMob_KTN::Request() {
    FirstNetwork::AdRequest r;
    if (!testDevice.empty()) r.testDevices.push_back(testDevice);
    return r;
}

// With ads off this returns before touching anything, an existing banner included. With ads on,
// the old banner is destroyed first, so at most one exists.
void AdMob_KTN::RequestBanner() {
    if (!AdsSettings::Enabled()) return;
    DestroyBanner();
    bannerView = std::make_unique<FirstNetwork::BannerView>(bannerId, adSize, adPosition);
    bannerView->OnAdLoaded = [] { Debug::Log("HandleAdLoaded event received."); };
    bannerView->OnAdFailedToLoad = [](const std::string& m) {
        Debug::Log("HandleFailedToReceiveAd event received with message: ", m);
    };
    bannerView->OnAdOpening = [] { Debug::Log("HandleAdOpened event received"); };
    bannerView->OnAdClosed = [] { Debug::Log("HandleAdClosed event received"); };
    bannerView->OnAdLeavingApplication = [] { Debug::Log("HandleAdLeftApplication event received"); };
    bannerView->LoadAd(Request());
}

// A replaced ad object is kept until the next replacement: the handler that asks for the next one
// runs inside the object it replaces.
namespace {
std::unique_ptr<FirstNetwork::InterstitialAd> retiredInterstitial;
std::unique_ptr<FirstNetwork::RewardedAd> retiredRewarded;
}  // namespace

// Does nothing while a load is running, so repeated calls do not stack requests. An ad that is
// loaded but not yet shown is replaced.
void AdMob_KTN::RequestInterstitial() {
    if (interstitial && interstitial->isLoading()) return;  // the one asked for is on its way
    if (interstitial) interstitial->Destroy();
    // Frees the ad retired last time and parks the current one. When B closes, A is freed, B moves
    // here and C takes its place, so B outlives its own OnAdClosed handler.
    retiredInterstitial = std::move(interstitial);
    interstitial = std::make_unique<FirstNetwork::InterstitialAd>(interstitialId);
    interstitial->OnAdLoaded = [] { Debug::Log("HandleInterstitialLoaded event received."); };
    interstitial->OnAdFailedToLoad = [](const std::string& m) {
        Debug::Log("HandleInterstitialFailedToLoad event received with message: ", m);
    };
    interstitial->OnAdOpening = [] { Debug::Log("HandleInterstitialOpened event received"); };
    interstitial->OnAdClosed = [] {
        Debug::Log("HandleInterstitialClosed event received");
        RequestInterstitial();
    };
    interstitial->OnAdLeavingApplication = [] {
        Debug::Log("HandleInterstitialLeftApplication event received");
    };
    interstitial->LoadAd(Request());
}

// Same replacement scheme as RequestInterstitial, including the parked object, because OnAdClosed
// calls this from inside the ad being replaced.
void AdMob_KTN::CreateAndLoadRewardedAd() {
    if (rewardedAd && rewardedAd->isLoading()) return;
    if (rewardedAd) rewardedAd->Destroy();
    retiredRewarded = std::move(rewardedAd);
    rewardedAd = std::make_unique<FirstNetwork::RewardedAd>(rewardedId);
    rewardedAd->OnAdClosed = [] { CreateAndLoadRewardedAd(); };
    rewardedAd->OnUserEarnedReward = [](const FirstNetwork::Reward&) {
        // The flag is read when the reward is earned, not when the ad is requested, so it must
        // still hold the right value at that moment.
        if (GlobalConstant::isStoreWatch)
            Data_KTN::StoreRewardedAdWathced();
        else
            Data_KTN::RewardedAdWatched();
        Toast::Show("Reward hase added");
    };
    rewardedAd->LoadAd(Request());
}

// Not a plain query: a miss also starts a request. A failed load is only logged by its handler, so
// a later call here is what tries again.
bool AdMob_KTN::IsInterstitialReady() {
    if (interstitial && interstitial->IsLoaded()) return true;
    RequestInterstitial();
    return false;
}

void AdMob_KTN::ShowInterstitial() {
    if (!interstitial || !interstitial->IsLoaded()) return;
    interstitial->Show();
}

// Unlike IsInterstitialReady, this starts no load; ShowRewardedAdmob does that when nothing is
// ready.
bool AdMob_KTN::IsRewardedReady() { return rewardedAd && rewardedAd->IsLoaded(); }

void AdMob_KTN::ShowRewardedAdmob() {
    if (IsRewardedReady()) {
        rewardedAd->Show();
        return;
    }
    Debug::Log("Rewarded ad is not ready yet");
    CreateAndLoadRewardedAd();
}

void AdMob_KTN::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void AdMob_KTN::DestroyBanner() {
    if (bannerView) bannerView->Destroy();
    // Leaves the pointer null, so HideBanner and a second DestroyBanner do nothing.
    bannerView.reset();
}

// Also frees the parked ads, so it must not be called from an ad's handler: the object running
// that handler would be deleted under it.
void AdMob_KTN::ReleaseAll() {
    bannerView.reset();
    interstitial.reset();
    rewardedAd.reset();
    retiredInterstitial.reset();
    retiredRewarded.reset();
}
