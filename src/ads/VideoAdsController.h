#pragma once
// The rewarded-video chain for scene events: the second network's "rewardedVideo", else the third
// network's rewarded interstitial; a video watched to the end pays through Data_KTN (or unlocks
// the selection screen's item while isStoreWatch is set).
#include "platform/ads/ShowResult.h"

class VideoAdsController {
public:
    static void ShowRewardedAd();
    static void HandleShowResult(ShowResult result);
};
