#include "player/SwimmingController.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflect.h"
#include "platform/packages/HeadLookController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "state/GlobalConstant.h"
#include "state/MissionsPort.h"

GP_REGISTER(SwimmingController)

namespace {
// A drain takes one point every 0.1 s, the first 0.2 s after the step that started it.
constexpr float kDrainFirst = 0.2f;
constexpr float kDrainEvery = 0.1f;
// The drowning achievement counts the tick that leaves exactly this much health.
constexpr float kAchievementHealth = 1;
}  // namespace

void SwimmingController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("animator", animator);
    f("isSwimming", isSwimming);
    f("upRange", upRange);
    f("force", force);
    f("defaultFog", defaultFog);
    f("defaultFogColor", defaultFogColor);
    f("defaultFogDensity", defaultFogDensity);
    f("defaultSkybox", defaultSkybox);
    f("noSkybox", noSkybox);
    f("audioSource", audioSource);
    f("status", status);
    f("isRun", isRun);
}

void SwimmingController::VisitMethods(MethodTable<SwimmingController>& m) {
    m("SwimngOnVehicle", &SwimmingController::SwimngOnVehicle);
    m("DecreaseHp", &SwimmingController::DecreaseHp);
    m("GameOver", &SwimmingController::GameOver);
}

void SwimmingController::Awake() {
    GlobalConstant::isSwmming = false;
    if (!animator) animator = GetComponent<Animator>();
}

void SwimmingController::SetHeadLook(bool on) {
    if (auto* headLook = GetComponent<HeadLookController>()) headLook->SetEnabled(on);
}

void SwimmingController::SwimngOnVehicle() {
    if (animator) animator->SetBool("isSwimming", true);
    SetHeadLook(false);
    isSwimming = true;
    GlobalConstant::isSwmming = true;
}

void SwimmingController::FixedUpdate() { drainedThisStep_ = false; }

void SwimmingController::OnTriggerStay(Collider& other) {
    // One drain a step: the hero's fists and shins are trigger volumes of his body too, and each of
    // them in the water reports its own stay.
    if (!other.CompareTag("pool") || GlobalConstant::playerHealth < 0 || drainedThisStep_) return;
    drainedThisStep_ = true;
    ++drainsStarted_;
    InvokeRepeating("DecreaseHp", kDrainFirst, kDrainEvery, [this] { DecreaseHp(); });
}

void SwimmingController::OnTriggerExit(Collider& other) {
    if (!other.CompareTag("pool")) return;
    isSwimming = false;
    if (animator) animator->SetBool("isSwimming", false);
    if (auto* body = GetComponent<Rigidbody>()) body->useGravity = true;
    GlobalConstant::isSwmming = false;
    SetHeadLook(true);
}

void SwimmingController::DecreaseHp() {
    GlobalConstant::playerHealth -= 1;
    if (GlobalConstant::playerHealth == kAchievementHealth)
        MissionsPort::AddAchievement("DIE BY DROWNING", 1);
}

void SwimmingController::GameOver() { GlobalConstant::isGameOver = true; }
