#pragma once
// On an ad-loading overlay: 0.3 s after the overlay is switched on, its object is destroyed.
#include "platform/core/Component.h"

class DestroyAdsLoadPannel : public Behaviour {
    GP_OBJECT(DestroyAdsLoadPannel, Behaviour)
public:
    static constexpr float kDelay = 0.3f;
    void OnEnable() override;
};
