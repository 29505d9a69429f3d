/*
 * Turns button or key presses into punches and kicks. Update stores button presses, and
 * FixedUpdate takes them, or reads the keys when controlMode is 1, and starts Punch or Kick. An
 * attack sets isPress, an animator bool and the global isAttack, then schedules its sounds and its
 * stop with Invoke. The stop method clears all three, and until it runs isPress keeps another
 * attack from starting.
 */
#include "player/FightController.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "player/ThirdPersonUserControl.h"
#include "state/GlobalConstant.h"
#include "state/HudPort.h"

GP_REGISTER(FightController)

namespace {
using G = GlobalConstant;

// Delays counted from the start of the attack; both sounds must come before the stop at 1.4.
constexpr float kPunchSound1 = 0.6f, kPunchSound2 = 1.2f, kPunchLength = 1.4f;
constexpr float kKickLength = 0.9f;
constexpr float kKeyKickSound = 0.6f, kTouchKickSound = 0.5f;
}  // namespace

void FightController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("punchSound", punchSound);
    f("kickSound", kickSound);
    f("KickCollider", KickCollider);
    f("kickAnimStateSequence", kickAnimStateSequence);
    f("runStateHash", runStateHash);
    // Run time, readable by the scenario runner.
    f("isPress", isPress);
    f("animstate", animstate);
}

void FightController::VisitMethods(MethodTable<FightController>& m) {
    m("PunchStop", &FightController::PunchStop);
    m("PunchStop2", &FightController::PunchStop2);
    m("KickStop", &FightController::KickStop);
    m("KickStop2", &FightController::KickStop2);
    m("kickSoundPlay", &FightController::kickSoundPlay);
    m("PunchSoundPlay1", &FightController::PunchSoundPlay1);
    m("PunchSoundPlay2", &FightController::PunchSoundPlay2);
}

void FightController::Awake() { runStateHash = Animator::StringToHash("Base Layer.Run"); }

void FightController::Start() {
    animator = GetComponent<Animator>();
    source = GetComponent<AudioSource>();
    TPSCamera = Camera::main();
    G::isWalkOnWater = false;
}

// A button is down for a single frame, and a frame can pass without a fixed step, so the press is
// stored for the next FixedUpdate.
void FightController::Update() {
    if (VehicleInputManager::controlMode != 1) {
        punchBtn_.Keep(Input::GetButtonDown("punch"));
        kickBtn_.Keep(Input::GetButtonDown("kick"));
    }
}

void FightController::FixedUpdate() {
    if (!ControlOn()) {
        // A press while the hero is not in his own control is dropped, not kept for later.
        punchBtn_.Take(Input::GetButtonDown("punch"));
        kickBtn_.Take(Input::GetButtonDown("kick"));
        return;
    }
    if (VehicleInputManager::controlMode == 1)
        KeyboardStep();
    else
        TouchStep();
}

// An object without a ThirdPersonUserControl counts as in control.
bool FightController::ControlOn() const {
    const auto* control = GetComponent<ThirdPersonUserControl>();
    return !control || control->enabled();
}

// ---- attacks ------------------------------------------------------------------------------

void FightController::AimTurn() {
    // The city's bootstrap switches its camera rig on in its own start step, which may run after ours.
    if (!TPSCamera) TPSCamera = Camera::main();
    if (!TPSCamera) return;
    // Only the camera's yaw is used, so the hero stays upright: a camera at yaw 90 gives a target
    // of 100. The blend factor reaches 1, the full turn, at a step of 0.01.
    const Quaternion target = Quaternion::Euler(0, TPSCamera->transform().eulerAngles().y + 10, 0);
    transform().SetRotation(Quaternion::Slerp(transform().rotation(), target, Time::deltaTime * 100));
}

void FightController::Punch() {
    isPress = true;
    SetAnimBool("isPunch", true);
    Invoke("PunchSoundPlay1", kPunchSound1, [this] { PunchSoundPlay1(); });
    Invoke("PunchSoundPlay2", kPunchSound2, [this] { PunchSoundPlay2(); });
    Invoke("PunchStop", kPunchLength, [this] { PunchStop(); });
    G::isAttack = true;
}

// Variant 0 or 1 starts a kick and returns true. Any other value, such as the -1 of an empty
// sequence, returns false before anything is changed, so no attack is left hanging.
bool FightController::Kick(int variant, float soundDelay) {
    if (variant != 0 && variant != 1) return false;
    // The collider is on only while the kick lasts; the stop method disables it.
    if (KickCollider) KickCollider->SetEnabled(true);
    isPress = true;
    SetAnimBool(variant == 0 ? "isKick" : "isKick2", true);
    Invoke("kickSoundPlay", soundDelay, [this] { kickSoundPlay(); });
    // Each variant needs its own stop, since KickStop clears isKick and KickStop2 clears isKick2;
    // the wrong one would leave the animator bool set.
    if (variant == 0)
        Invoke("KickStop", kKickLength, [this] { KickStop(); });
    else
        Invoke("KickStop2", kKickLength, [this] { KickStop2(); });
    G::isAttack = true;
    return true;
}

// Reads held keys, so holding one starts the next attack as soon as the last has ended. X is tried
// first: if it starts a punch, isPress makes Z wait. Kicks from here do not use up totalHaveKicks.
void FightController::KeyboardStep() {
    if (Input::GetKey(KeyCode::X) && !isPress) {
        AimTurn();
        Punch();
    }
    if (!Input::GetKey(KeyCode::Z) || isPress) return;
    Debug::Log("caling here for kick press key borad input");
    AimTurn();
    animstate = kickAnimStateSequence.empty()
                    ? -1
                    : kickAnimStateSequence[Random::Range(0, static_cast<int>(kickAnimStateSequence.size()))];
    // The first kick starts two kick sounds at once as well as the later one.
    if (Kick(animstate, kKeyKickSound) && animstate == 0) {
        kickSoundPlay();
        kickSoundPlay();
    }
}

void FightController::TouchStep() {
    // Take comes before the isPress test so that a press made during an attack is used up now and
    // does not fire once the attack ends.
    if (punchBtn_.Take(Input::GetButtonDown("punch")) && !isPress) {
        AimTurn();
        Punch();
    }
    if (!kickBtn_.Take(Input::GetButtonDown("kick")) || isPress) return;
    // With no kicks left the press only brings up the panel, if there is a HUD.
    if (G::totalHaveKicks <= 0) {
        if (HudPort* hud = HudPort::Current()) hud->ShowKicksPanel();
        return;
    }
    animstate = kickAnimStateSequence.empty()
                    ? -1
                    : kickAnimStateSequence[Random::Range(0, static_cast<int>(kickAnimStateSequence.size()))];
    AimTurn();
    // A kick is paid for only if it started: 3 becomes 2 for variant 0 or 1, and stays 3 for -1.
    if (Kick(animstate, kTouchKickSound)) --G::totalHaveKicks;
}

// ---- stops and sounds ---------------------------------------------------------------------

void FightController::PunchStop() {
    SetAnimBool("isPunch", false);
    isPress = false;
    G::isAttack = false;
}

void FightController::PunchStop2() {
    SetAnimBool("isPunch2", false);
    isPress = false;
    G::isAttack = false;
}

void FightController::KickStop() {
    if (KickCollider) KickCollider->SetEnabled(false);
    SetAnimBool("isKick", false);
    isPress = false;
    G::isAttack = false;
}

void FightController::KickStop2() {
    if (KickCollider) KickCollider->SetEnabled(false);
    SetAnimBool("isKick2", false);
    isPress = false;
    G::isAttack = false;
}

void FightController::kickSoundPlay() { PlayRandom(kickSound); }
void FightController::PunchSoundPlay1() { PlayRandom(punchSound); }
void FightController::PunchSoundPlay2() { PlayRandom(punchSound); }

void FightController::PlayRandom(const std::vector<Ref<AudioClip>>& clips) {
    // The empty test must come before the draw, as there would be no element to index. If the
    // drawn entry is null nothing plays, and no other is tried.
    if (!source || clips.empty()) return;
    if (AudioClip* clip = clips[Random::Range(0, static_cast<int>(clips.size()))].get())
        source->PlayOneShot(clip, 1.0f);
}

void FightController::SetAnimBool(const char* name, bool on) {
    if (animator) animator->SetBool(name, on);
}
