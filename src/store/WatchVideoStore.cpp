/*
 * Pays coins for watched rewarded videos and hands out kicks for others. BtnClick notes the chosen
 * offer in GlobalConstant::watchVideo and asks for a video; when one has been watched, the
 * matching success method leads to WatchSuccess, which raises the stored count, pays and resets it
 * at the target, and rewrites the labels. Offers run from 1 to 4 in button names and watchVideo,
 * but from 0 to 3 in the lists and private helpers. Flags in GlobalConstant carry the pause, the
 * way back to the gun store and the kind of video between screens.
 */
#include "store/WatchVideoStore.h"

#include "ads/Data_KTN.h"
#include "ads/RewardedAdsController.h"
#include "audio/SoundManger.h"
#include "missions/GameUI.h"
#include "platform/ads/SecondNetwork.h"
#include "platform/ads/ThirdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"

GP_REGISTER(WatchVideoStore)

namespace {
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// A list that is too short or has an unset entry just leaves that label out.
void Write(const std::vector<Ref<Text>>& texts, size_t i, const std::string& value) {
    if (i < texts.size() && texts[i]) texts[i]->text = value;
}

// The stored count of each offer.
int GetCount(int offer) {
    // The default branch serves offer 3 and would also take any number out of range, so callers
    // must keep to 0 .. 3.
    switch (offer) {
        case 0:
            return Data::GetWatchVideo1();
        case 1:
            return Data::GetWatchVideo2();
        case 2:
            return Data::GetWatchVideo3();
        default:
            return Data::GetWatchVideo4();
    }
}
void SetCount(int offer, int value) {
    // Must pair offers with stored counts exactly as GetCount does, or WatchSuccess would read one
    // count and write another.
    switch (offer) {
        case 0:
            Data::SetWatchVideo1(value);
            break;
        case 1:
            Data::SetWatchVideo2(value);
            break;
        case 2:
            Data::SetWatchVideo3(value);
            break;
        default:
            Data::SetWatchVideo4(value);
            break;
    }
}
}  // namespace

void WatchVideoStore::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("numberOfvideo", numberOfvideo);
    f("reward", reward);
    f("watchvideoCount", watchvideoCount);
    f("TotalWatchVideoText", TotalWatchVideoText);
    f("rewardText", rewardText);
    f("money", money);
    f("videoStore", videoStore);
    f("gameplaystore", gameplaystore);
    f("mainPannel", mainPannel);
    f("erroPanel", erroPanel);
    f("gunStore", gunStore);
    f("soundmanager", soundmanager);
}

void WatchVideoStore::VisitMethods(MethodTable<WatchVideoStore>& m) {
    m("BtnClick", &WatchVideoStore::BtnClick);
    m("Watch1Success", &WatchVideoStore::Watch1Success);
    m("Watch2Success", &WatchVideoStore::Watch2Success);
    m("Watch3Success", &WatchVideoStore::Watch3Success);
    m("Watch4Success", &WatchVideoStore::Watch4Success);
    m("ShowRewardedAd", &WatchVideoStore::ShowRewardedAd);
    m("ShowRewardedAdKick", &WatchVideoStore::ShowRewardedAdKick);
}

// The free functions in WatchVideoStoreCalls reach the store through this reference.
void WatchVideoStore::Awake() { Instance = this; }

void WatchVideoStore::Start() {
    soundmanager = SoundManger::Instance;
    if (numberOfvideo.size() < kOffers || reward.size() < kOffers)
        Debug::LogError("WatchVideoStore on '", gameObject().name, "': needs ", kOffers,
                        " entries in numberOfvideo and reward; offers without one never pay");
    // Each list is checked separately, so a missing entry costs only its own label and the
    // remaining offers are still filled in.
    for (int i = 0; i < kOffers; ++i) {
        const size_t k = static_cast<size_t>(i);
        Write(watchvideoCount, k, std::to_string(GetCount(i)));
        if (k < numberOfvideo.size()) Write(TotalWatchVideoText, k, std::to_string(numberOfvideo[k]));
        if (k < reward.size()) Write(rewardText, k, "$" + std::to_string(reward[k]));
    }
    ShowBalance();
    GlobalConstant::isGunStor = false;
}

// Repeated at each enabling, since the coins may have changed while the object was disabled.
void WatchVideoStore::OnEnable() { ShowBalance(); }

void WatchVideoStore::ShowBalance() {
    if (money) money->text = std::to_string(Data::GetCoins());
}

void WatchVideoStore::BtnClick(std::string name) {
    // Buttons are told apart by name. A name that matches no branch returns before the click
    // sound; every handled one reaches it, even when only the error panel was opened.
    if (name == "BtnWatchVideoPannel") {
        ShowBalance();
        // The time scale and isPause are set together here and must be undone together, as the
        // resuming branch of btnCancel does.
        Time::timeScale = 0;
        GlobalConstant::isPause = true;
        Show(videoStore, true);
        Show(gameplaystore, false);
        Show(mainPannel, false);
    } else if (name.size() == 5 && name.starts_with("watc") && name[4] >= '1' && name[4] <= '4') {
        // The length test comes first in the condition, so name[4] is in range, and a longer name
        // such as "watc12" is refused. The digit is the offer's number: "watc3" stores 3 in
        // watchVideo, which stands for index 2 in the lists.
        if (Application::internetReachability() == NetworkReachability::NotReachable) {
            Show(erroPanel, true);
        } else {
            // Read by HandleShowResult when the video ends: false sends the result to
            // Data_KTN::RewardedAdWatched.
            GlobalConstant::isStoreWatch = false;
            // The offer is chosen before the video is asked for: a video that finishes at once must
            // pay this offer, not the one chosen before.
            GlobalConstant::watchVideo = name[4] - '0';
            RewardedAdsController::ShowRewardedAd();
        }
    } else if (name == "btnCancel") {
        // Coming from the gun store, the time scale and isPause are left alone, because
        // Store::WatchVideo did not change them. The flag is lowered at once, so a later cancel
        // resumes play.
        if (GlobalConstant::isGunStor) {
            GlobalConstant::isGunStor = false;
            Show(videoStore, false);
            Show(gunStore, true);
        } else {
            GlobalConstant::isPause = false;
            Time::timeScale = 1;
            Show(videoStore, false);
            Show(gameplaystore, false);
            Show(mainPannel, true);
        }
    } else if (name == "btnErrorOk") {
        Show(erroPanel, false);
    } else {
        return;
    }
    ClickSound();
}

void WatchVideoStore::WatchSuccess(int offer) {
    const size_t k = static_cast<size_t>(offer);
    // With a target of 3 and a stored count of 2, the count becomes 3, the offer pays and 0 is
    // stored. From a stored 0 it becomes 1 and nothing is paid. Without a target entry the count
    // just keeps rising.
    int count = GetCount(offer) + 1;
    const bool pays = k < numberOfvideo.size() &&
                      count >= numberOfvideo[k];  // a target lowered below a stored count still pays
    if (pays) count = 0;
    SetCount(offer, count);
    // reward is checked separately from numberOfvideo: an offer with a target but no reward entry
    // resets its count and adds no coins.
    if (pays && k < reward.size()) Data::AddCoins(reward[k]);  // the HUD's coin label follows
    Write(watchvideoCount, k, std::to_string(count));
    ShowBalance();
}

// The public names count from 1, the index from 0.
void WatchVideoStore::Watch1Success() { WatchSuccess(0); }
void WatchVideoStore::Watch2Success() { WatchSuccess(1); }
void WatchVideoStore::Watch3Success() { WatchSuccess(2); }
void WatchVideoStore::Watch4Success() { WatchSuccess(3); }

void WatchVideoStore::ShowRewardedAd() {
    // The second network is preferred and the third is asked only when it has no video ready. With
    // neither ready the call ends without any message.
    if (SecondNetwork::IsReady("rewardedVideo"))
        SecondNetwork::Show("rewardedVideo", &WatchVideoStore::HandleShowResult);
    else if (ThirdNetwork::IsRewardedInterstitialReady())
        ThirdNetwork::ShowRewardedInterstitial();
}

// Static, so it can be handed over as a plain function and needs no store object when the video
// ends. Any result but Finished gives nothing.
void WatchVideoStore::HandleShowResult(ShowResult result) {
    if (result != ShowResult::Finished) return;
    if (GlobalConstant::isStoreWatch)
        Data_KTN::StoreRewardedAdWathced();
    else
        Data_KTN::RewardedAdWatched();
}

void WatchVideoStore::ShowRewardedAdKick() {
    // Same choice of network as ShowRewardedAd; the handler passed on is what turns the video into
    // kicks instead of coins.
    if (SecondNetwork::IsReady("rewardedVideo"))
        SecondNetwork::Show("rewardedVideo", &WatchVideoStore::HandleShowResultKick);
    else if (ThirdNetwork::IsRewardedInterstitialReady())
        ThirdNetwork::ShowRewardedInterstitial();
}

void WatchVideoStore::HandleShowResultKick(ShowResult result) {
    if (result != ShowResult::Finished) return;
    // The kicks are added before the panel is looked for, so they count even in a scene without a
    // GameUI.
    GlobalConstant::totalHaveKicks += kKicksPerVideo;
    if (GameUI::Instance) GameUI::Instance->HideKicksPanel();
}

void WatchVideoStore::ClickSound() {
    if (soundmanager) soundmanager->BtnClickSound();
}

namespace WatchVideoStoreCalls {
void Watch1Success() {
    if (WatchVideoStore::Instance) WatchVideoStore::Instance->Watch1Success();
}
void Watch2Success() {
    if (WatchVideoStore::Instance) WatchVideoStore::Instance->Watch2Success();
}
void Watch3Success() {
    if (WatchVideoStore::Instance) WatchVideoStore::Instance->Watch3Success();
}
void Watch4Success() {
    if (WatchVideoStore::Instance) WatchVideoStore::Instance->Watch4Success();
}
}  // namespace WatchVideoStoreCalls
