/*
 * Runs the race start as a chain: Start launches the Countdown coroutine, which calls StartGame,
 * which schedules Go through Invoke. A missing label, sound or rival is skipped, so the chain
 * still reaches the release of the player's body.
 */
#include "missions/RaceStartCounter.h"

#include <string>

#include "flow/GameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"

GP_REGISTER(RaceStartCounter)

namespace {
// A number as the label shows it: whole numbers without a fraction (2, 1, 0).
std::string NumberText(float value) {
    // The cast to long cuts off the fraction, so the two sides match just for whole values.
    if (value == static_cast<float>(static_cast<long>(value)))
        return std::to_string(static_cast<long>(value));
    std::string text = std::to_string(value);
    // std::to_string writes six decimals, so 1.5 arrives as "1.500000" and leaves as "1.5".
    text.erase(text.find_last_not_of('0') + 1);
    return text;
}
}  // namespace

void RaceStartCounter::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("CounterText", CounterText);
    f("aiCars", aiCars);
    f("timeCounter", timeCounter);
    f("goSound", goSound);
}

void RaceStartCounter::VisitMethods(MethodTable<RaceStartCounter>& m) {
    m("StartGame", &RaceStartCounter::StartGame);
    m("Go", &RaceStartCounter::Go);
}

void RaceStartCounter::Start() { StartCoroutine(Countdown(3)); }

Routine RaceStartCounter::Countdown(float seconds) {
    timeCounter = seconds;
    // From 3 the label gets 2, 1 and 0 after successive waits. StartGame overwrites the 0 with
    // "GO" in the same resumption, as no wait follows the last decrement. A start of zero or less
    // skips the loop and begins the race at once.
    while (timeCounter > 0) {
        co_await Seconds{1};
        timeCounter -= 1;
        if (CounterText) CounterText->text = NumberText(timeCounter);
    }
    StartGame();
}

void RaceStartCounter::StartGame() {
    for (const Ref<TrafficDriver>& rival : aiCars)
        if (rival) rival->SetEnabled(true);
    if (CounterText) CounterText->text = "GO";
    Invoke("Go", kGoDelay, [this] { Go(); });
}

void RaceStartCounter::Go() {
    if (goSound) goSound->Play();
    if (CounterText) CounterText->SetEnabled(false);
    // Looked up when the delay ends, not at "GO". With no body found, the sound has played and the
    // label is gone, but nothing is released and the error is logged.
    GameController* bootstrap = GameController::Instance.get();
    Rigidbody* body = bootstrap ? bootstrap->RaceBody() : nullptr;
    if (body)
        body->isKinematic = false;
    else
        Debug::LogError("RaceStartCounter on '", gameObject().name,
                        "': no bootstrap player with a physics body to release");
}
