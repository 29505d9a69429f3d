#pragma once
// The third ad network: preloaded interstitials and a rewarded interstitial. It reports what
// happens as event strings to its listener (the game's wrapper), not through handlers; events are
// delivered in the frame after they happen, in order:
//   "LOADEDINTER" / "LOADINTERFAILED"     an interstitial preload filled / did not
//   "LOADEDREWARDED" / "LOADFAILED"        a rewarded interstitial load filled / did not
//   "DISPLAYEDINTER"                       an ad went on screen (interstitial or rewarded)
//   "VIDEOBEGAN" / "VIDEOSTOPPED"          the rewarded video started / ended (skipped or not)
//   "REWARDAPPROVEDINFO|<amount>|<currency>"  the rewarded video ran to its end
//   "USERCLOSEDEARLY"                      the rewarded video was skipped
//   "HIDDENINTER"                          the ad left the screen
// One interstitial and one rewarded interstitial are held at a time; a show consumes it. Before
// InitializeSdk nothing loads.
#include <functional>
#include <string>

namespace ThirdNetwork {
void SetSdkKey(const std::string& key);
void InitializeSdk();
bool isInitialized();
void SetEventListener(std::function<void(const std::string& event)> listener);

bool HasPreloadedInterstitial();
void PreloadInterstitial();
void ShowInterstitial();
bool IsRewardedInterstitialReady();
void LoadRewardedInterstitial();
void ShowRewardedInterstitial();
}  // namespace ThirdNetwork
