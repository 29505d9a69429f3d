#include "platform/ads/AdNetworks.h"

#include <algorithm>
#include <random>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/device/RemoteSettings.h"

namespace AdNetworks {
namespace {
struct Load {
    int token;
    float remaining;
    bool filled;
    std::function<void(bool)> done;
};

struct State {
    std::mt19937 rng{1};
    std::vector<Load> loads;
    int nextToken = 1;
    std::vector<std::function<void(float)>> tickers;
    std::vector<std::function<void()>> resetters;
    bool partsRegistered = false;
};

State& S() {
    static State s;
    return s;
}

class AdsSystem : public EngineSystem {
public:
    void EndFrame() override {
        const float dt = Time::unscaledDeltaTime;
        TickLoads(dt);
        // Copied: a ticker's callback may reach code that registers nothing, but keep it safe.
        auto tickers = S().tickers;
        for (auto& t : tickers) t(dt);
    }

private:
    static void TickLoads(float dt) {
        // Due loads leave the queue before their callbacks run, because a callback may start or
        // cancel a load and so change the vector. Answers that fall due together come in request
        // order.
        std::vector<Load> due;
        auto& loads = S().loads;
        for (auto& l : loads) l.remaining -= dt;
        for (auto it = loads.begin(); it != loads.end();) {
            if (it->remaining <= 0) {
                due.push_back(std::move(*it));
                it = loads.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& l : due)
            if (l.done) l.done(l.filled);
    }
};

AdsSystem& System() {
    static AdsSystem system;
    return system;
}
}  // namespace

const char* Name(Network n) {
    switch (n) {
        case Network::First:
            return "FirstNetwork";
        case Network::Second:
            return "SecondNetwork";
        case Network::Third:
            return "ThirdNetwork";
    }
    return "";
}

Supply SupplyOf(Network n) {
    const std::string name = Name(n);
    Supply s;
    // Out-of-range settings are pulled in rather than refused: a fill rate of 1.4 counts as 1, a
    // latency of -2 as 0.
    s.fillRate = std::clamp(RemoteSettings::GetFloat(name + "FillRate", 1.0f), 0.0f, 1.0f);
    s.latency = std::clamp(RemoteSettings::GetFloat(name + "Latency", 1.0f), 0.0f, 60.0f);
    return s;
}

void Seed(uint32_t seed) { S().rng.seed(seed); }

int StartLoad(Network n, std::function<void(bool filled)> done) {
    Join();
    const Supply supply = SupplyOf(n);
    std::uniform_real_distribution<float> draw(0.0f, 1.0f);
    // The draw excludes 1, so a rate of 1 fills and a rate of 0 does not. A number is drawn for
    // each request whatever the rate, so changing a rate does not shift the later draws.
    const bool filled = draw(S().rng) < supply.fillRate;
    const int token = S().nextToken++;
    S().loads.push_back({token, supply.latency, filled, std::move(done)});
    return token;
}

void Cancel(int token) {
    // A token whose load has already been answered matches nothing, so cancelling late is
    // harmless.
    std::erase_if(S().loads, [token](const Load& l) { return l.token == token; });
}

int pendingLoads() { return static_cast<int>(S().loads.size()); }

void Join() {
    if (!S().partsRegistered) {
        // Set before the call, so a Join reached during registration cannot register the parts
        // twice.
        S().partsRegistered = true;
        detail::RegisterParts();
    }
    // Outside the one-time block, so an engine created later gets the system as well.
    if (Engine::Exists()) Engine::Get().AddSystem(&System());
}

void ResetForTests() {
    Join();
    S().loads.clear();
    for (auto& r : S().resetters) r();
}

namespace detail {
void AddTicker(std::function<void(float)> tick) { S().tickers.push_back(std::move(tick)); }
void AddResetter(std::function<void()> reset) { S().resetters.push_back(std::move(reset)); }
}  // namespace detail
}  // namespace AdNetworks
