/*
 * Answers a connectivity question with a ping that a coroutine watches frame by frame.
 * CheckInternetConnection takes the busy flag and goes through CheckPing to PingRoutine, which
 * waits, frees the flag, lets Reachable judge the outcome and calls back. busy and tempTime belong
 * to the object, not to a single request.
 */
#include "ads/CheckInternetPing_KTN.h"

#include <memory>

#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/device/RemoteSettings.h"

GP_REGISTER(CheckInternetPing_KTN)

void CheckInternetPing_KTN::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("timeOut", timeOut);
    f("tempTime", tempTime);
    f("busy", busy);
}

void CheckInternetPing_KTN::Awake() {
    if (!instance) instance = this;
}

void CheckInternetPing_KTN::OnDestroy() {
    // Destroying a later duplicate must not unregister the first instance.
    if (instance.get() == this) instance = nullptr;
}

std::string CheckInternetPing_KTN::Address() { return RemoteSettings::GetString("PingAddress", "1.1.1.1"); }

bool CheckInternetPing_KTN::Reachable(Ping::Status status, int pingMs, float waited, float timeOut) {
    switch (status) {
        case Ping::Status::Answered:
            // With a time-out of 1 s and 0.2 s waited, 119 ms passes and 120 ms does not.
            return timeOut > waited && pingMs >= 0 && pingMs < kLimitMs;
        case Ping::Status::Unavailable:
            return true;
        case Ping::Status::TimedOut:
        case Ping::Status::Pending:
            return false;
    }
    return false;
}

void CheckInternetPing_KTN::CheckInternetConnection(Callback callback) {
    if (busy) return;
    busy = true;
    CheckPing(Address(), std::move(callback));
}

void CheckInternetPing_KTN::CheckPing(const std::string& address, Callback callback) {
    StartCoroutine(PingRoutine(address, std::move(callback)));
}

Routine CheckInternetPing_KTN::PingRoutine(std::string address, Callback callback) {
    // The ping waits on its own worker; giving it the time-out too lets it end there by itself.
    auto ping = std::make_unique<Ping>(address, timeOut);
    co_await EndOfFrame{};
    while (!ping->isDone() && tempTime < timeOut) {
        tempTime += Time::unscaledDeltaTime;
        co_await EndOfFrame{};
    }
    // busy and tempTime are both restored before the callback runs, so the callback can start
    // another check; with busy still set, that request would be dropped.
    busy = false;
    const bool reachable = Reachable(ping->status(), ping->time(), tempTime, timeOut);
    const int ms = ping->time();
    tempTime = 0;
    if (callback) callback(reachable, ms);
}
