/*
 * Pays out for a watched video. The payers are static and work from global state, so they need no
 * instance, but watchVideo must already hold the right choice when RewardedAdWatched runs; a value
 * outside 1 to 6 pays nothing.
 */
#include "ads/Data_KTN.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "state/HudPort.h"
#include "store/ObjectSelection.h"
#include "store/WatchVideoStore.h"

GP_REGISTER(Data_KTN)

void Data_KTN::Start() { Object::DontDestroyOnLoad(&gameObject()); }

void Data_KTN::RewardedAdWatched() {
    Debug::Log("Reward Received");
    switch (GlobalConstant::watchVideo) {
        case 1:
            WatchVideoStoreCalls::Watch1Success();
            break;
        case 2:
            WatchVideoStoreCalls::Watch2Success();
            break;
        case 3:
            WatchVideoStoreCalls::Watch3Success();
            break;
        case 4:
            WatchVideoStoreCalls::Watch4Success();
            break;
        case 5:
            Data::AddCoins(50);
            Debug::Log("reward");
            break;
        case 6:
            // The conditional is evaluated before the addition: from 5 rounds, mode 3 gives 8 and
            // other modes give 35.
            GlobalConstant::ammoCount += GlobalConstant::Mode == 3 ? 3 : 30;
            // Without a HUD only the panel step is skipped; the game still resumes.
            if (HudPort* hud = HudPort::Current()) hud->HideAmmoOutPanel();
            Time::timeScale = 1;
            GlobalConstant::isPause = false;
            break;
        default:
            break;
    }
}

void Data_KTN::StoreRewardedAdWathced() { ObjectSelectionCalls::UnlockItem(); }
