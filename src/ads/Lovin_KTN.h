#pragma once
// The game's wrapper of the third ad network, on the start-up object of the first scene: lives
// across scenes, initialises the network, loads a rewarded interstitial, listens to the network's
// events and preloads an interstitial.
//
// Events (ignored without network reachability):
//   "REWARDAPPROVEDINFO|amount|.."  audio back to volume 1, the reward dispatcher (the selection
//                                    screen's unlock while isStoreWatch is set), the next rewarded
//                                    interstitial loaded
//   "DISPLAYEDINTER", "VIDEOBEGAN"  the next interstitial preloaded, audio muted
//   "HIDDENINTER", "VIDEOSTOPPED"   audio back to volume 1
//   "LOADFAILED"                    the rewarded interstitial loaded again while count < 100
// `count` goes back to 0 once per visit to the menu scene (the first event of a visit), so a
// network that never fills is asked at most 100 times per visit: resetting it at every event, as
// events in the menu would, let a failing load retry without end while the player sat there.
#include <string>

#include "platform/core/Component.h"

class Lovin_KTN : public Behaviour {
    GP_OBJECT(Lovin_KTN, Behaviour)
public:
    static inline Ref<Lovin_KTN> Instance;
    static inline std::string sdkKey;

    int MenuSceneName = 1;  // build index of the menu scene
    int count = 0;          // reload attempts after failed loads

    void VisitFields(FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void onAppLovinEventReceived(const std::string& event);

private:
    int sceneToken_ = 0;
    int visit_ = 0;        // menu visits seen
    int resetVisit_ = -1;  // the visit whose first event reset count
};
