#pragma once
// Binds a Toggle on the same object (the settings page's "Ads") to AdsSettings: it shows the
// stored choice when enabled, and a flip stores it; turning ads off takes the banner down at once,
// turning them on requests it.
#include "platform/core/Component.h"

class AdsToggle : public Behaviour {
    GP_OBJECT(AdsToggle, Behaviour)
public:
    void Awake() override;
    void OnEnable() override;
};
