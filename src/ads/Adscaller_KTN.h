#pragma once
// One interstitial placement, on a scene object that is switched on when the placement is reached
// (the menu, the selection screen, the pause panel, the end panels, the dialogue's ad object).
//
// On enable: nothing while the player has ads off (AdsSettings) or the device has no network at
// all; otherwise the connectivity check answers, and AdsCall serves the placement when it says
// reachable, or the first network's attempt runs when it does not.
//
//   MainMenu   an interstitial of the first network from the second visit of the run on
//              (adsCount counts the placements served; the first visit only sets it to 1)
//   Selection  adsCount + 1, the first network's interstitial
//   Pause      the second network's interstitial, else the third's preloaded one, else the third
//              is asked to preload and the first network's shows
//   GameEnd    "AdsShow" = 1 in the settings store, the priority sequence, adsCount + 1
//
// The priority sequence tries the network of AdPriority0 at count 0, AdPriority1 at 1, up to
// AdPriority3 at 3 (0 and 1 the first network, 2 the second, 3 the third, others none). A network
// with an ad ready shows it and count goes back to 0; otherwise count + 1 and the next entry,
// while count was 3 or less. So a sequence that finds nothing leaves count at 4, and this object
// shows no end-of-level ad again until it is created anew. Each attempt logs which network it
// tries ("AdSequence: trying the third network").
#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

template <class C>
class MethodTable;

enum class AdLocation { MainMenu = 0, Selection = 1, Pause = 2, GameEnd = 3 };
GP_ENUM(AdLocation, MainMenu, Selection, Pause, GameEnd)

class Adscaller_KTN : public Behaviour {
    GP_OBJECT(Adscaller_KTN, Behaviour)
public:
    AdLocation adLocation = AdLocation::MainMenu;
    int count = 0;
    Ref<GameObject> AdloadP;          // destroyed when the second network's interstitial fails
    Ref<GameObject> AdLoadingPannel;  // not driven

    void VisitFields(FieldVisitor& f) override;
    // AdsCall, for a button of the placements' test scene.
    static void VisitMethods(MethodTable<Adscaller_KTN>& m);
    void OnEnable() override;

    void AdsCall();
    void AdSequence();
    void AdCallMnager(int adnum);
    void AdMobInterstitial();
    void UnityInterstitial();
    void LovinInterstitial();
};
