#pragma once
// The game's wrapper of the first ad network: one banner, one interstitial and one rewarded video,
// kept in static state so every scene reaches them. The behaviour (on the start-up object of the
// first scene) initialises the network on start, lives across scenes and makes the first requests;
// AdsIds_KTN hands it the ids, position and size before that.
//
// The banner is requested only while ads are on (AdsSettings); the interstitial is loaded either
// way and the placements decide whether to show it. A closed interstitial requests the next one;
// a closed rewarded video creates and loads the next one; a reward earned runs the reward
// dispatcher (Data_KTN) and shows "Reward hase added".
#include <memory>
#include <string>

#include "ads/AdsIds_KTN.h"
#include "platform/ads/FirstNetwork.h"
#include "platform/core/Component.h"

class AdMob_KTN : public Behaviour {
    GP_OBJECT(AdMob_KTN, Behaviour)
public:
    static inline std::unique_ptr<FirstNetwork::BannerView> bannerView;
    static inline std::unique_ptr<FirstNetwork::InterstitialAd> interstitial;
    static inline std::unique_ptr<FirstNetwork::RewardedAd> rewardedAd;
    static inline std::string appId, bannerId, interstitialId, rewardedId;
    // A test device registered with every request (a configuration value).
    static inline std::string testDevice;
    static inline BannerSize bannerSize = BannerSize::Banner;
    static inline BannerPosition bannerPosition = BannerPosition::Bottom;
    static inline FirstNetwork::AdSize adSize;
    static inline FirstNetwork::AdPosition adPosition = FirstNetwork::AdPosition::Bottom;

    void Start() override;
    // The network objects go with the behaviour (at the latest when the game ends), not with the
    // process's statics, after the networks themselves.
    void OnDestroy() override;

    static bool IsInterstitialReady();
    static void ShowInterstitial();
    static bool IsRewardedReady();
    static void ShowRewardedAdmob();
    static void HideBanner();
    static void DestroyBanner();

    static void RequestBanner();
    static void RequestInterstitial();
    static void CreateAndLoadRewardedAd();

    // The network's position code for a banner position, and its size for a banner size.
    static FirstNetwork::AdPosition PositionCode(BannerPosition position);
    static FirstNetwork::AdSize SizeFor(BannerSize size);
    // Drops the banner, interstitial and rewarded objects (on destroy; tests).
    static void ReleaseAll();

private:
    static FirstNetwork::AdRequest Request();
};
