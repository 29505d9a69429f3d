/*
 * Serves one ad placement. OnEnable decides whether to ask at all, then hands over to AdsCall,
 * which acts by adLocation. The priority sequence is a loop made of calls: AdSequence turns count
 * into a priority entry, AdCallMnager turns the entry into a network's attempt, and an attempt
 * without an ad raises count and calls AdSequence again. AdsCall enters it for GameEnd only, while
 * an unreachable answer enters it through AdMobInterstitial at any placement. adsCount is shared
 * by all placements; count belongs to this object.
 */
#include "ads/Adscaller_KTN.h"

#include <exception>

#include "ads/AdMob_KTN.h"
#include "ads/AdsIds_KTN.h"
#include "ads/AdsSettings.h"
#include "ads/CheckInternetPing_KTN.h"
#include "platform/ads/SecondNetwork.h"
#include "platform/ads/ThirdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"

GP_REGISTER(Adscaller_KTN)

void Adscaller_KTN::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("adLocation", adLocation);
    f("count", count);
    f("AdloadP", AdloadP);
    f("AdLoadingPannel", AdLoadingPannel);
}

void Adscaller_KTN::VisitMethods(MethodTable<Adscaller_KTN>& m) { m("AdsCall", &Adscaller_KTN::AdsCall); }

void Adscaller_KTN::OnEnable() {
    if (!AdsSettings::Enabled()) return;
    if (Application::internetReachability() == NetworkReachability::NotReachable) return;
    // The answer can come frames later, so the callback tests this reference first and does
    // nothing once the placement is gone.
    Ref<Adscaller_KTN> self = this;
    auto answer = [self](bool reachable, int) {
        if (!self) return;
        if (reachable)
            self->AdsCall();
        else
            self->AdMobInterstitial();
    };
    if (CheckInternetPing_KTN::instance)
        CheckInternetPing_KTN::instance->CheckInternetConnection(answer);
    else
        answer(true, 0);  // a scene without the checker: the device said it has a network
}

void Adscaller_KTN::AdsCall() {
    switch (adLocation) {
        case AdLocation::MainMenu:
            // Because adsCount is shared, a Selection or GameEnd served before the first menu
            // visit already lifts it above 0, and that visit can then show an ad.
            if (AdsIds_KTN::adsCount > 0) {
                if (AdMob_KTN::IsInterstitialReady()) AdMob_KTN::ShowInterstitial();
            } else {
                AdsIds_KTN::adsCount = 1;
            }
            break;
        case AdLocation::Selection:
            ++AdsIds_KTN::adsCount;
            if (AdMob_KTN::IsInterstitialReady()) AdMob_KTN::ShowInterstitial();
            break;
        case AdLocation::Pause:
            if (SecondNetwork::IsReady()) {
                SecondNetwork::Show("");
            } else if (ThirdNetwork::HasPreloadedInterstitial()) {
                ThirdNetwork::ShowInterstitial();
            } else {
                // This preload is for a later pause; the current one falls back to the first
                // network.
                ThirdNetwork::PreloadInterstitial();
                if (AdMob_KTN::IsInterstitialReady()) AdMob_KTN::ShowInterstitial();
            }
            break;
        case AdLocation::GameEnd:
            PlayerPrefs::SetInt("AdsShow", 1);
            AdSequence();
            ++AdsIds_KTN::adsCount;
            break;
    }
}

// For example, with AdPriority0 = 3 and AdPriority1 = 2, an empty third network moves count from 0
// to 1 and the second network is tried within the same call.
void Adscaller_KTN::AdSequence() {
    switch (count) {
        case 0:
            AdCallMnager(AdsIds_KTN::AdPriority0);
            break;
        case 1:
            AdCallMnager(AdsIds_KTN::AdPriority1);
            break;
        case 2:
            AdCallMnager(AdsIds_KTN::AdPriority2);
            break;
        case 3:
            AdCallMnager(AdsIds_KTN::AdPriority3);
            break;
        default:
            break;
    }
}

void Adscaller_KTN::AdCallMnager(int adnum) {
    switch (adnum) {
        case 0:
        case 1:
            AdMobInterstitial();
            break;
        case 2:
            UnityInterstitial();
            break;
        case 3:
            LovinInterstitial();
            break;
        // Another number makes no attempt and leaves count alone, so the sequence ends at that
        // entry.
        default:
            break;
    }
}

namespace {
// An exception from a network ends its attempt with its message in the log.
template <class F>
void Attempt(const char* network, F&& f) {
    Debug::Log("AdSequence: trying the ", network);
    try {
        // f may chain into further attempts, each with its own try block, so a std::exception is
        // caught by the innermost attempt and does not unwind the ones that led to it.
        f();
    } catch (const std::exception& e) {
        Debug::Log(e.what());
    }
}
}  // namespace

void Adscaller_KTN::AdMobInterstitial() {
    Attempt("first network", [this] {
        if (AdMob_KTN::IsInterstitialReady()) {
            AdMob_KTN::ShowInterstitial();
            count = 0;
        } else if (count <= 3) {
            // Raising count before the call is what ends the recursion: at 4 AdSequence matches no
            // case and returns.
            ++count;
            AdSequence();
        }
    });
}

void Adscaller_KTN::UnityInterstitial() {
    Attempt("second network", [this] {
        if (SecondNetwork::IsReady()) {
            // The callback captures the panel alone, not this object, so it still works after the
            // placement is destroyed; its own test covers a panel that is already gone.
            Ref<GameObject> loading = AdloadP;
            SecondNetwork::Show("", [loading](ShowResult result) {
                if (result == ShowResult::Failed && loading) Object::Destroy(loading.get());
            });
            count = 0;
        } else if (count <= 3) {
            ++count;
            AdSequence();
        }
    });
}

void Adscaller_KTN::LovinInterstitial() {
    Attempt("third network", [this] {
        if (!ThirdNetwork::HasPreloadedInterstitial()) ThirdNetwork::PreloadInterstitial();
        // Asked again because the preload may have been filled within the call; if not, the
        // sequence moves on to the next entry.
        if (ThirdNetwork::HasPreloadedInterstitial()) {
            ThirdNetwork::ShowInterstitial();
            count = 0;
        } else if (count <= 3) {
            ++count;
            AdSequence();
        }
    });
}
