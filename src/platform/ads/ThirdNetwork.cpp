#include "platform/ads/ThirdNetwork.h"

// Not connected yet: nothing is ever loaded and nothing is shown.
namespace ThirdNetwork {
bool HasPreloadedInterstitial() { return false; }
void PreloadInterstitial() {}
void ShowInterstitial() {}
bool IsRewardedInterstitialReady() { return false; }
void LoadRewardedInterstitial() {}
void ShowRewardedInterstitial() {}
}  // namespace ThirdNetwork
