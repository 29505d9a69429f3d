#pragma once
// The rewarded-video chain of the selection and store screens: the first network's rewarded video
// if loaded, else the second network's "rewardedVideo", else the third network's rewarded
// interstitial, else a toast saying none is available. A video watched to the end unlocks the
// selection screen's item while isStoreWatch is set, and pays through Data_KTN otherwise.
// The behaviour lives across scenes; the chain works with or without it. Rewarded videos are offered
// whether or not the player has ads off: each one is asked for.
#include "platform/ads/ShowResult.h"
#include "platform/core/Component.h"

class RewardedAdsController : public Behaviour {
    GP_OBJECT(RewardedAdsController, Behaviour)
public:
    static inline Ref<RewardedAdsController> Instance;

    void Awake() override;

    static void ShowRewardedAd();
    // The first network's rewarded video only.
    static void ShowRewarded();
    // The second network's result: logs and toasts it, and rewards a video watched to the end.
    static void HandleShowResult(ShowResult result);
};
