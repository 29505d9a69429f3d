/*
 * Collects the ad networks' configuration when the start-up object awakes and passes it on. Values
 * come first from the object's own fields, then from the ids file for the fields left empty. Awake
 * then copies them into the static fields of the network wrappers, which AdMob_KTN reads in its
 * Start, so the copying has to stay in Awake.
 */
#include "ads/AdsIds_KTN.h"

#include "ads/AdMob_KTN.h"
#include "ads/Lovin_KTN.h"
#include "platform/ads/SecondNetwork.h"
#include "platform/core/Assets.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/Application.h"
#include "platform/device/RemoteSettings.h"

GP_REGISTER(AdsIds_KTN)

namespace {
constexpr const char* kIdsFile = "ads/ids.json";
}

void AdsIds_KTN::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("bannerPosition", bannerPosition);
    f("bannerSize", bannerSize);
    f("appId", appId);
    f("bannerId", bannerId);
    f("interstitialId", interstitialId);
    f("rewardedId", rewardedId);
    f("nativeId", nativeId);
    f("gameId", gameId);
    f("sdkKey", sdkKey);
    f("testDevice", testDevice);
}

void AdsIds_KTN::FillFromContent() {
    nlohmann::json ids;
    std::string why;
    // A file that parses but holds no object leaves no reason in why, hence the substitute text
    // below. On failure the fields keep what they had and Awake carries on.
    if (!ReadJsonFile(Assets::contentRoot() / kIdsFile, ids, why) || !ids.is_object()) {
        // Only the file and the reason: the ids themselves never reach the log.
        Debug::LogError(kIdsFile, ": ", why.empty() ? "not a JSON object" : why,
                        "; the ad networks get empty ids");
        return;
    }
    // A field that is already set wins over the file. A missing key or a value that is not a
    // string, such as a bare number, leaves the field empty.
    auto take = [&ids](const char* key, std::string& field) {
        if (!field.empty()) return;
        auto it = ids.find(key);
        if (it != ids.end() && it->is_string()) field = it->get<std::string>();
    };
    take("appId", appId);
    take("bannerId", bannerId);
    take("interstitialId", interstitialId);
    take("rewardedId", rewardedId);
    take("nativeId", nativeId);
    take("gameId", gameId);
    take("sdkKey", sdkKey);
    take("testDevice", testDevice);
}

void AdsIds_KTN::Awake() {
    if (Application::internetReachability() != NetworkReachability::NotReachable) {
        AdPriority0 = RemoteSettings::GetInt("AdPriority0", 0);
        AdPriority1 = RemoteSettings::GetInt("AdPriority1", 1);
        AdPriority2 = RemoteSettings::GetInt("AdPriority2", 2);
        AdPriority3 = RemoteSettings::GetInt("AdPriority3", 3);
        AdPriority4 = RemoteSettings::GetInt("AdPriority4", 4);
        CB_Promotion = RemoteSettings::GetBool("CB_promotion", false);
    } else {
        // The priorities are static and outlive this object, so the defaults are written out here
        // rather than assumed.
        AdPriority0 = 0, AdPriority1 = 1, AdPriority2 = 2, AdPriority3 = 3, AdPriority4 = 4;
        CB_Promotion = false;
    }
    // Has to run before the copies below, which would otherwise pass on the empty fields.
    FillFromContent();
    AdMob_KTN::bannerPosition = bannerPosition;
    AdMob_KTN::bannerSize = bannerSize;
    AdMob_KTN::appId = appId;
    AdMob_KTN::bannerId = bannerId;
    AdMob_KTN::interstitialId = interstitialId;
    AdMob_KTN::rewardedId = rewardedId;
    AdMob_KTN::testDevice = testDevice;
    // The native unit id has no taker: the game has no native-ad controller.
    Lovin_KTN::sdkKey = sdkKey;
    SecondNetwork::Initialize(gameId);
}

// Resets only this class's statics; the values already handed to the wrappers stay.
void AdsIds_KTN::ResetForTests() {
    AdPriority0 = 0, AdPriority1 = 1, AdPriority2 = 2, AdPriority3 = 3, AdPriority4 = 4;
    CB_Promotion = false;
    adsCount = 0;
}
