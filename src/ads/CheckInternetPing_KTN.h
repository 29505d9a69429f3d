#pragma once
// The connectivity check before an interstitial placement: one ICMP echo to the configured address
// (remote configuration "PingAddress", default 1.1.1.1, a well-known public server), answered at
// an end of frame: reachable when it came back within `timeOut` and in under 120 ms.
//
// CheckInternetConnection is ignored while `busy` (the earlier request's callback answers);
// CheckPing pings a given address without that check. The time waited counts real frame time, so
// a paused game (time scale 0) still times out. A ping that timed out is not reachable; where the
// system forbids ICMP (or the address is no IPv4 address) the ping cannot tell, and the device's
// own reachability, which the placements have checked already, stands: reachable.
//
// The first instance created becomes `instance`.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/device/Ping.h"

class CheckInternetPing_KTN : public Behaviour {
    GP_OBJECT(CheckInternetPing_KTN, Behaviour)
public:
    using Callback = std::function<void(bool reachable, int pingMs)>;
    static constexpr int kLimitMs = 120;
    static inline Ref<CheckInternetPing_KTN> instance;

    float timeOut = 1.0f;
    float tempTime = 0;
    bool busy = false;

    void VisitFields(FieldVisitor& f) override;
    void Awake() override;
    void OnDestroy() override;

    void CheckInternetConnection(Callback callback);
    void CheckPing(const std::string& address, Callback callback);

    static std::string Address();
    // The rule above: the ping's end, its round trip, the time waited and the time-out.
    static bool Reachable(Ping::Status status, int pingMs, float waited, float timeOut);

private:
    Routine PingRoutine(std::string address, Callback callback);
};
