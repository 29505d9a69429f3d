/*
 * Pays out a finished rewarded video according to GlobalConstant::watchVideo, so that value must
 * be set before the reward arrives. Values 1 to 4 are passed on to the video store by name, 5 pays
 * coins here, and 6 adds ammunition and resumes play.
 */
#include "state/Data_KTN.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "state/SceneInstances.h"

GP_REGISTER(Data_KTN)

namespace {
void HideAmmoOutPanel() {
    Behaviour* hud = FindSceneInstance("GameUI");
    if (!hud) return;
    // The panel is tried both as a direct field and inside `panels`; a path that does not resolve
    // is skipped.
    for (const char* path : {"AmmoOutPannel", "panels.AmmoOutPannel"})
        if (GameObject* panel = ObjectField(*hud, path)) panel->SetActive(false);
}
}  // namespace

void Data_KTN::Start() { Object::DontDestroyOnLoad(&gameObject()); }

void Data_KTN::RewardedAdWatched() {
    Debug::Log("Reward Received");
    switch (GlobalConstant::watchVideo) {
        case 1: CallSceneInstance("WatchVideoStore", "Watch1Success"); break;
        case 2: CallSceneInstance("WatchVideoStore", "Watch2Success"); break;
        case 3: CallSceneInstance("WatchVideoStore", "Watch3Success"); break;
        case 4: CallSceneInstance("WatchVideoStore", "Watch4Success"); break;
        case 5:
            Data::SetCoins(Data::GetCoins() + 50);
            Debug::Log("reward");
            break;
        case 6:
            // Starting from 20 rounds, Mode 3 ends with 23 and the other modes with 50.
            GlobalConstant::ammoCount += GlobalConstant::Mode == 3 ? 3 : 30;
            HideAmmoOutPanel();
            // The time scale and isPause change together, since a resume needs both.
            Time::timeScale = 1;
            GlobalConstant::isPause = false;
            break;
        default: break;
    }
}

void Data_KTN::StoreRewardedAdWathced() { CallSceneInstance("ObjectSelection", "UnlockItem"); }
