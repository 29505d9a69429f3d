#pragma once
// The video store: four coin offers, each paid after its number of rewarded videos
// (numberOfvideo), counted in the progress store across launches and back to 0 each time the offer
// pays; and the rewarded video that brings five more kicks. Opening it pauses the game; opened
// from the gun store (isGunStor), its cancel button goes back there instead of resuming play.
//
// A finished video reaches the offers through Data_KTN, which picks Watch1Success .. Watch4Success
// by GlobalConstant::watchVideo. Instance is the one created last.
#include <string>
#include <vector>

#include "platform/ads/ShowResult.h"
#include "platform/core/Engine.h"

class SoundManger;
class Text;

class WatchVideoStore : public Behaviour {
    GP_OBJECT(WatchVideoStore, Behaviour)
public:
    static inline Ref<WatchVideoStore> Instance;
    static constexpr int kOffers = 4;
    static constexpr int kKicksPerVideo = 5;

    // Scene data, one entry per offer.
    std::vector<int> numberOfvideo;
    std::vector<int> reward;
    std::vector<Ref<Text>> watchvideoCount, TotalWatchVideoText, rewardText;
    Ref<Text> money;
    Ref<GameObject> videoStore, gameplaystore, mainPannel, erroPanel, gunStore;

    // Run time.
    Ref<SoundManger> soundmanager;

    void BtnClick(std::string name);
    void Watch1Success();
    void Watch2Success();
    void Watch3Success();
    void Watch4Success();
    void ShowRewardedAd();
    static void HandleShowResult(ShowResult result);
    void ShowRewardedAdKick();
    static void HandleShowResultKick(ShowResult result);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<WatchVideoStore>& m);

private:
    void WatchSuccess(int offer);  // 0 .. 3
    void ShowBalance();
    void ClickSound();
};

namespace WatchVideoStoreCalls {
// Counts a finished video toward coin offer 1 .. 4 of the scene's video store and pays its coins
// when the count is reached; nothing without a video store.
void Watch1Success();
void Watch2Success();
void Watch3Success();
void Watch4Success();
}  // namespace WatchVideoStoreCalls
