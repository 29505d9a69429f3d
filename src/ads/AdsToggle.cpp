/*
 * Keeps a Toggle and the stored ads choice in step: Awake attaches the listener that saves a flip
 * and moves the banner, and OnEnable copies the stored choice back into the Toggle.
 */
#include "ads/AdsToggle.h"

#include "ads/AdMob_KTN.h"
#include "ads/AdsSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Toggle.h"

GP_REGISTER(AdsToggle)

void AdsToggle::Awake() {
    Toggle* toggle = gameObject().GetComponent<Toggle>();
    if (!toggle) {
        Debug::LogError("AdsToggle on '", gameObject().name,
                        "': no Toggle on the object; the ads setting is not shown");
        return;
    }
    toggle->AddListener([](bool on) {
        // A report of the value already stored ends here, so it causes no second banner request.
        if (on == AdsSettings::Enabled()) return;
        AdsSettings::SetEnabled(on);
        if (on)
            AdMob_KTN::RequestBanner();
        else
            AdMob_KTN::DestroyBanner();
    });
}

void AdsToggle::OnEnable() {
    if (Toggle* toggle = gameObject().GetComponent<Toggle>()) toggle->SetIsOn(AdsSettings::Enabled(), false);
}
