/*
 * Starts the third network and turns its event strings into audio volume, rewards and reloads.
 * Start sets the key before initialising the SDK, then requests ads and attaches the event
 * listener. Rewards go to Data_KTN, and the pair visit_ and resetVisit_ decides when the reload
 * limit starts afresh.
 */
#include "ads/Lovin_KTN.h"

#include "ads/Data_KTN.h"
#include "platform/ads/ThirdNetwork.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Application.h"
#include "state/GlobalConstant.h"

GP_REGISTER(Lovin_KTN)

void Lovin_KTN::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("MenuSceneName", MenuSceneName);
    f("count", count);
}

void Lovin_KTN::Awake() {
    if (!Instance) Instance = this;
    // Each load of the menu scene starts a new visit.
    Ref<Lovin_KTN> self = this;
    // The token is kept so that OnDestroy can remove this listener.
    sceneToken_ = SceneManager::AddLoadedListener([self](const ActiveSceneInfo& scene) {
        if (self && scene.buildIndex == self->MenuSceneName) ++self->visit_;
    });
    // Counts a menu scene that is already active, whose load the listener may have been added too
    // late to hear.
    if (SceneManager::GetActiveScene().buildIndex == MenuSceneName) ++visit_;
}

void Lovin_KTN::Start() {
    Object::DontDestroyOnLoad(&gameObject());
    ThirdNetwork::SetSdkKey(sdkKey);
    ThirdNetwork::InitializeSdk();
    ThirdNetwork::LoadRewardedInterstitial();
    Ref<Lovin_KTN> self = this;
    ThirdNetwork::SetEventListener([self](const std::string& event) {
        if (self) self->onAppLovinEventReceived(event);
    });
    ThirdNetwork::PreloadInterstitial();
}

void Lovin_KTN::OnDestroy() {
    SceneManager::RemoveLoadedListener(sceneToken_);
    if (Instance.get() == this) Instance = nullptr;
}

void Lovin_KTN::onAppLovinEventReceived(const std::string& event) {
    if (Application::internetReachability() == NetworkReachability::NotReachable) return;
    // On the second visit, visit_ is 2 and resetVisit_ at most 1, so the first event clears count
    // and stores 2; later events of that visit skip this block.
    if (SceneManager::GetActiveScene().buildIndex == MenuSceneName && resetVisit_ != visit_) {
        resetVisit_ = visit_;
        count = 0;
    }
    // Matched as a substring because further fields follow the name; the other events are compared
    // whole.
    if (event.find("REWARDAPPROVEDINFO") != std::string::npos) {
        AudioListener::volume = 1;
        if (GlobalConstant::isStoreWatch)
            Data_KTN::StoreRewardedAdWathced();
        else
            Data_KTN::RewardedAdWatched();
        ThirdNetwork::LoadRewardedInterstitial();
    } else if (event == "DISPLAYEDINTER" || event == "VIDEOBEGAN") {
        ThirdNetwork::PreloadInterstitial();
        AudioListener::volume = 0;
    } else if (event == "HIDDENINTER" || event == "VIDEOSTOPPED") {
        AudioListener::volume = 1;
    } else if (event == "LOADFAILED") {
        // The reload made at count 99 is the last one; at 100 failures are ignored until a new
        // menu visit clears count.
        if (count < 100) {
            ThirdNetwork::LoadRewardedInterstitial();
            ++count;
        }
    }
}
