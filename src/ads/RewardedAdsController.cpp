/*
 * Shows one rewarded video from the first network in a fixed order that has one ready. Only the
 * second network is given a result handler here; the third reports through the event listener in
 * Lovin_KTN, which chooses the payer by the same isStoreWatch rule. The showing methods are
 * static, and Awake merely registers the object and keeps it alive.
 */
#include "ads/RewardedAdsController.h"

#include "ads/AdMob_KTN.h"
#include "ads/Data_KTN.h"
#include "platform/ads/SecondNetwork.h"
#include "platform/ads/ThirdNetwork.h"
#include "platform/ads/Toast.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "state/GlobalConstant.h"

GP_REGISTER(RewardedAdsController)

void RewardedAdsController::Awake() {
    // The last object to wake takes over Instance.
    Instance = this;
    Object::DontDestroyOnLoad(&gameObject());
}

void RewardedAdsController::ShowRewardedAd() {
    if (AdMob_KTN::IsRewardedReady())
        AdMob_KTN::ShowRewardedAdmob();
    else if (SecondNetwork::IsReady("rewardedVideo"))
        SecondNetwork::Show("rewardedVideo", &RewardedAdsController::HandleShowResult);
    else if (ThirdNetwork::IsRewardedInterstitialReady())
        ThirdNetwork::ShowRewardedInterstitial();
    else
        Toast::Show("Video ad not available at this time");
}

// Makes no readiness test and has no fallback or toast of its own, unlike ShowRewardedAd.
void RewardedAdsController::ShowRewarded() { AdMob_KTN::ShowRewardedAdmob(); }

void RewardedAdsController::HandleShowResult(ShowResult result) {
    switch (result) {
        case ShowResult::Finished:
            Debug::Log("The ad was successfully shown.");
            // Finished is the only result that pays; the other two just log and toast.
            if (GlobalConstant::isStoreWatch)
                Data_KTN::StoreRewardedAdWathced();
            else
                Data_KTN::RewardedAdWatched();
            Toast::Show("Reward hase added");
            break;
        case ShowResult::Skipped:
            Debug::Log("The ad was skipped before reaching the end.");
            Toast::Show("try again to get reward");
            break;
        case ShowResult::Failed:
            Toast::Show("The ad failed to load");
            Debug::LogError("The ad failed to be shown.");
            break;
    }
}
