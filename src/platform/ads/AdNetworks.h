#pragma once
// What the three ad networks' stand-ins share: where their supply comes from, their asynchronous
// loads and their clock.
//
// Supply. Each network fills a load request with its fill rate (0..1) after its latency (seconds),
// both read from remote configuration when the load starts: "<Network>FillRate" and
// "<Network>Latency" for FirstNetwork, SecondNetwork and ThirdNetwork (content/remote_config.json,
// overridable in the data directory). Whether a request fills is drawn at the request from the
// networks' own random source, seeded by Seed (the run's seed), so a headless run with one seed
// and one script gets the same ads; the game's own random source is left alone. House ads are
// local, so the stand-ins fill with or without a network connection.
//
// Clock. Loads, the full-screen ad, the banner and toasts run on real time (the game is paused
// under a full-screen ad), at the end of each frame (phase 9), where this frame's input edges are
// still there whatever order the engine's systems run in. Nothing waits: a load answers in a
// later frame through its callback, on the game thread. The stand-ins join the running engine on
// their first call.
#include <cstdint>
#include <functional>
#include <string>

namespace AdNetworks {
enum class Network { First, Second, Third };
const char* Name(Network n);  // "FirstNetwork", ...

struct Supply {
    float fillRate = 1.0f;
    float latency = 1.0f;
};
Supply SupplyOf(Network n);

void Seed(uint32_t seed);

// Starts a load; `done(filled)` is called once, in a later frame. Returns a token for Cancel.
int StartLoad(Network n, std::function<void(bool filled)> done);
void Cancel(int token);
int pendingLoads();

// Every call of the stand-ins comes through here: joins the running engine (once per engine).
void Join();
// Drops every load, ad, banner and toast and ends the full-screen ad without a result (tests; a
// new run in the same process).
void ResetForTests();

namespace detail {
// Per-frame work of the parts, run by the stand-ins' system in this order.
void AddTicker(std::function<void(float realDelta)> tick);
// What each part drops on ResetForTests.
void AddResetter(std::function<void()> reset);
// The parts register their tickers and resetters once, from here.
void RegisterParts();
}  // namespace detail
}  // namespace AdNetworks
