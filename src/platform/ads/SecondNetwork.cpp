/*
 * Keeps a map of named placements filled. Initialize and IsReady bring placements in through Load;
 * an unfilled load starts a countdown that Tick runs down before loading again, and a successful
 * Show requests the next ad. A generation number ties each load to the run that started it.
 */
#include "platform/ads/SecondNetwork.h"

#include <map>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdParts.h"
#include "platform/ads/AdScreen.h"

namespace SecondNetwork {
namespace {
constexpr float kRetryAfterNoFill = 5.0f;

struct Placement {
    bool loaded = false;
    bool loading = false;
    float retryIn = -1;  // waiting to load again after a load that did not fill
};

struct State {
    bool initialized = false;
    std::map<std::string, Placement> placements;
    int generation = 0;  // loads of an earlier run are dropped when they answer
};
State& S() {
    static State s;
    return s;
}

bool IsRewarded(const std::string& placement) { return placement.find("rewarded") != std::string::npos; }

void Load(const std::string& name) {
    Placement& p = S().placements[name];
    // Makes repeated calls harmless: a placement holds one ad or one pending load.
    if (p.loaded || p.loading) return;
    p.loading = true;
    p.retryIn = -1;
    const int generation = S().generation;
    AdNetworks::StartLoad(AdNetworks::Network::Second, [name, generation](bool filled) {
        // Must come before the map lookup, which would otherwise create or fill an entry in the
        // new run.
        if (generation != S().generation) return;
        Placement& q = S().placements[name];
        q.loading = false;
        q.loaded = filled;
        if (!filled) q.retryIn = kRetryAfterNoFill;
    });
}

void Tick(float dt) {
    for (auto& [name, p] : S().placements) {
        if (p.retryIn < 0) continue;
        p.retryIn -= dt;
        if (p.retryIn <= 0) {
            p.retryIn = -1;
            // The name is already in the map, so Load adds no entry while the loop walks it.
            Load(name);
        }
    }
}
}  // namespace

namespace detail {
void Register() {
    AdNetworks::detail::AddTicker(Tick);
    AdNetworks::detail::AddResetter([] {
        // Carried over the wipe: a fresh State starts at 0 and could match loads from before the
        // reset.
        const int generation = S().generation + 1;
        S() = State{};
        S().generation = generation;
    });
}
}  // namespace detail

void Initialize(const std::string&, bool) {
    AdNetworks::Join();
    if (S().initialized) return;
    S().initialized = true;
    Load("");
    Load("rewardedVideo");
}

bool isInitialized() { return S().initialized; }

bool IsReady(const std::string& placement) {
    AdNetworks::Join();
    if (!S().initialized) return false;
    auto it = S().placements.find(placement);
    if (it == S().placements.end()) {
        Load(placement);
        return false;
    }
    return it->second.loaded;
}

void Show(const std::string& placement, std::function<void(ShowResult)> onResult) {
    AdNetworks::Join();
    auto it = S().placements.find(placement);
    // Unlike IsReady, an unknown name is not loaded here; it just fails.
    if (!S().initialized || it == S().placements.end() || !it->second.loaded) {
        if (onResult) onResult(ShowResult::Failed);
        return;
    }
    AdScreen::Spec spec;
    spec.kind = IsRewarded(placement) ? AdScreen::Kind::RewardedVideo : AdScreen::Kind::Interstitial;
    spec.network = "second network";
    if (!AdScreen::Show(spec, onResult)) {
        if (onResult) onResult(ShowResult::Failed);
        return;
    }
    // Has to be cleared before Load, which returns at once for a loaded placement.
    it->second.loaded = false;
    Load(placement);
}
}  // namespace SecondNetwork
