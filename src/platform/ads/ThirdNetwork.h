#pragma once
// The third ad network: preloaded interstitials and a rewarded interstitial. It reports what
// happens as event strings to its listener (the game's wrapper), not through handlers.
namespace ThirdNetwork {
bool HasPreloadedInterstitial();
void PreloadInterstitial();
void ShowInterstitial();
bool IsRewardedInterstitialReady();
void LoadRewardedInterstitial();
void ShowRewardedInterstitial();
}  // namespace ThirdNetwork
