/*
 * Holds one interstitial and one rewarded slot and turns what happens to them into event strings.
 * Loads and AdScreen callbacks only queue strings through Post; Deliver passes them to the single
 * listener on a tick. Both kinds share Load, which differs only in the slot and the two strings it
 * is given.
 */
#include "platform/ads/ThirdNetwork.h"

#include <deque>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdParts.h"
#include "platform/ads/AdScreen.h"

namespace ThirdNetwork {
namespace {
constexpr const char* kRewardInfo = "REWARDAPPROVEDINFO|1|coins";

struct Slot {
    bool loaded = false;
    bool loading = false;
};

struct State {
    bool initialized = false;
    Slot interstitial, rewarded;
    std::function<void(const std::string&)> listener;
    std::deque<std::string> events;
    int generation = 0;
};
State& S() {
    static State s;
    return s;
}

void Post(const std::string& event) { S().events.push_back(event); }

// The slot is passed as a member pointer, so the answer finds it in the current State. The two
// strings are captured as bare pointers and must outlive the load, as literals do.
void Load(Slot State::*slot, const char* loaded, const char* failed) {
    Slot& s = S().*slot;
    // These cases return without posting an event, so the listener hears nothing of an ignored
    // call.
    if (!S().initialized || s.loaded || s.loading) return;
    s.loading = true;
    const int generation = S().generation;
    AdNetworks::StartLoad(AdNetworks::Network::Third, [slot, loaded, failed, generation](bool filled) {
        if (generation != S().generation) return;
        Slot& q = S().*slot;
        q.loading = false;
        q.loaded = filled;
        Post(filled ? loaded : failed);
    });
}

void Deliver(float) {
    // Events posted while delivering (a listener that loads again) wait for the next frame.
    std::deque<std::string> batch;
    batch.swap(S().events);
    // With no listener set, the batch is discarded, not kept for one set later.
    for (const std::string& e : batch)
        if (S().listener) S().listener(e);
}
}  // namespace

namespace detail {
void Register() {
    AdNetworks::detail::AddTicker(Deliver);
    AdNetworks::detail::AddResetter([] {
        // The number survives the wipe so that answers from before the reset no longer match. The
        // listener is wiped too and must be set again.
        const int generation = S().generation + 1;
        S() = State{};
        S().generation = generation;
    });
}
}  // namespace detail

void SetSdkKey(const std::string&) { AdNetworks::Join(); }

void InitializeSdk() {
    AdNetworks::Join();
    S().initialized = true;
}

bool isInitialized() { return S().initialized; }

void SetEventListener(std::function<void(const std::string&)> listener) {
    AdNetworks::Join();
    S().listener = std::move(listener);
}

bool HasPreloadedInterstitial() { return S().interstitial.loaded; }

void PreloadInterstitial() {
    AdNetworks::Join();
    Load(&State::interstitial, "LOADEDINTER", "LOADINTERFAILED");
}

void ShowInterstitial() {
    AdNetworks::Join();
    if (!S().interstitial.loaded) return;
    AdScreen::Spec spec;
    spec.network = "third network";
    // A refused show posts nothing and leaves the slot loaded for another try.
    if (!AdScreen::Show(spec, [](ShowResult) { Post("HIDDENINTER"); })) return;
    S().interstitial.loaded = false;
    Post("DISPLAYEDINTER");
}

bool IsRewardedInterstitialReady() { return S().rewarded.loaded; }

void LoadRewardedInterstitial() {
    AdNetworks::Join();
    Load(&State::rewarded, "LOADEDREWARDED", "LOADFAILED");
}

void ShowRewardedInterstitial() {
    AdNetworks::Join();
    if (!S().rewarded.loaded) return;
    AdScreen::Spec spec;
    spec.kind = AdScreen::Kind::RewardedVideo;
    spec.network = "third network";
    const bool shown = AdScreen::Show(spec, [](ShowResult result) {
        // The listener gets these in posting order: the video's end, then reward or early close,
        // and the ad's disappearance last.
        Post("VIDEOSTOPPED");
        Post(result == ShowResult::Finished ? kRewardInfo : "USERCLOSEDEARLY");
        Post("HIDDENINTER");
    });
    if (!shown) return;
    S().rewarded.loaded = false;
    Post("DISPLAYEDINTER");
    Post("VIDEOBEGAN");
}
}  // namespace ThirdNetwork
