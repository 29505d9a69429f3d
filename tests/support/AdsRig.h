#pragma once
// The ad networks' stand-ins for a test: fresh (nothing initialised, loaded or on screen), their
// supply set by the test through remote configuration, and the device reachable.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdScreen.h"
#include "platform/core/Engine.h"
#include "platform/device/Application.h"
#include "platform/device/RemoteSettings.h"
#include "platform/device/Screen.h"
#include "support/TempDir.h"

class AdsRig {
public:
    AdsRig() {
        Screen::SetSize(1280, 720);
        AdNetworks::ResetForTests();
        AdNetworks::Seed(7);
        Application::SetReachabilityForTests(NetworkReachability::ReachableViaLocalAreaNetwork);
        Supply("{}");
    }
    ~AdsRig() {
        AdNetworks::ResetForTests();
        Application::SetReachabilityForTests(std::nullopt);
        RemoteSettings::Clear();
    }
    // The remote configuration: these values over the rig's own (every network filling after
    // 0.1 s, interstitials closable after 1 s, videos of 3 s, the ping to this machine).
    void Supply(const std::string& json) {
        nlohmann::json values = {{"FirstNetworkLatency", 0.1}, {"SecondNetworkLatency", 0.1},
                                 {"ThirdNetworkLatency", 0.1}, {"AdCloseDelay", 1},
                                 {"AdVideoSeconds", 3},        {"PingAddress", "127.0.0.1"}};
        values.update(nlohmann::json::parse(json));
        dir_.Write("remote_config.json", values.dump());
        RemoteSettings::Load(dir_.path(), dir_.path() / "none");
    }

    // Runs frames of 1/60 s for `seconds` of real time: game time stands still under an ad.
    static void RealSeconds(EngineScope& scope, float seconds) {
        scope.Frames(static_cast<int>(seconds * 60.0f + 0.5f));
    }

private:
    TempDir dir_;
};
