#pragma once
// Turns a rewarded video watched to the end into its reward, chosen by GlobalConstant::watchVideo.
// The behaviour only keeps its scene object alive across scene loads.
#include "platform/core/Component.h"

class Data_KTN : public Behaviour {
    GP_OBJECT(Data_KTN, Behaviour)
public:
    void Start() override;

    // Every rewarded-video completion handler calls this when the video finished, and only then.
    static void RewardedAdWatched();
    // Called instead of RewardedAdWatched while isStoreWatch is set: counts the video toward
    // unlocking the item the selection screen shows.
    static void StoreRewardedAdWathced();
};
