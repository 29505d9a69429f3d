/*
 * Shows a rewarded video from the second network or else the third, and does nothing, without a
 * message, when neither is ready.
 */
#include "ads/VideoAdsController.h"

#include "ads/Data_KTN.h"
#include "platform/ads/SecondNetwork.h"
#include "platform/ads/ThirdNetwork.h"
#include "state/GlobalConstant.h"

void VideoAdsController::ShowRewardedAd() {
    if (SecondNetwork::IsReady("rewardedVideo"))
        SecondNetwork::Show("rewardedVideo", &VideoAdsController::HandleShowResult);
    else if (ThirdNetwork::IsRewardedInterstitialReady())
        ThirdNetwork::ShowRewardedInterstitial();
}

void VideoAdsController::HandleShowResult(ShowResult result) {
    // Skipped and failed videos end here unpaid; the third network's rewards arrive through
    // Lovin_KTN instead.
    if (result != ShowResult::Finished) return;
    if (GlobalConstant::isStoreWatch)
        Data_KTN::StoreRewardedAdWathced();
    else
        Data_KTN::RewardedAdWatched();
}
