/*
 * Turns input into the hero's movement, firing and mode switches, in two halves. Update runs each
 * frame and latches presses that a physics step could miss. FixedUpdate takes those latches, runs
 * the step of the active control mode and then moves the character with the axes that step left in
 * h and v. A mode step that returns false ends the physics step before the move. The current gun,
 * the shoot control flag and the first-shot delay live in GlobalConstant rather than in this
 * object, so Start sets some of them afresh.
 */
#include "player/ThirdPersonUserControl.h"

#include <cmath>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/TouchController.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/render/Camera.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "weapons/BallThrowContoller.h"
#include "weapons/MiniGunPlayerController.h"

GP_REGISTER(ThirdPersonUserControl)

namespace {
using G = GlobalConstant;

// The touch zones of the two action modes, the exercise exit and the movement stick.
constexpr int kShootZones[] = {0, 1, 8};
// Shares no index with kShootZones, and the two switches rely on that: ShowZones hides last, so an
// index in both lists would end up hidden in either mode.
constexpr int kFightZones[] = {2, 5, 6};
constexpr int kExerciseExitZone = 10;
constexpr int kMoveStick = 0;

// Step times are sums of float steps: a fire rate of a whole number of steps lands a hair short
// or long of its mark. Within this much the shot counts as due, so 0.1 s at 0.02 s steps fires
// on every fifth step, never the sixth.
constexpr float kTimeTolerance = 1e-3f;

// An empty scene reference is skipped, so callers pass optional objects without a check of their
// own.
void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void ThirdPersonUserControl::FireMuzzulle::VisitFields(FieldVisitor& f) {
    f("firMuzzul", firMuzzul);
    f("fireRate", fireRate);
}

void ThirdPersonUserControl::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("GunsObjects", GunsObjects);
    f("firMuzzules", firMuzzules);
    f("FireBtn", FireBtn);
    f("SwitchControlFire", SwitchControlFire);
    f("SwitchControlFight", SwitchControlFight);
    f("Punch", Punch);
    f("Kick", Kick);
    f("transformetionBtn", transformetionBtn);
    f("gymEquipment", gymEquipment);
    f("swimingSoundSource", swimingSoundSource);
    f("normalSpeed", normalSpeed);
    f("fastSpeed", fastSpeed);
    f("leftHandObj", leftHandObj);
    // Run time, readable by the scenario runner.
    f("m_CamForward", m_CamForward);
    f("m_Move", m_Move);
    f("m_Jump", m_Jump);
    f("h", h);
    f("v", v);
    f("isRun", isRun);
    f("nextFireTime", nextFireTime);
    f("ikActive", ikActive);
    f("purchaseWeaponList", purchaseWeaponList);
}

void ThirdPersonUserControl::VisitMethods(MethodTable<ThirdPersonUserControl>& m) {
    m("GunShow", &ThirdPersonUserControl::GunShow);
    m("GunHide", &ThirdPersonUserControl::GunHide);
    m("HideAllGuns", &ThirdPersonUserControl::HideAllGuns);
    m("ShootControl", &ThirdPersonUserControl::ShootControl);
}

// ---- guns ---------------------------------------------------------------------------------

void ThirdPersonUserControl::HideAllGuns() {
    for (auto& g : GunsObjects) SetActive(g, false);
}

void ThirdPersonUserControl::GunShow() {
    if (!G::isShootControlOn) return;
    // Every other gun off and the current one on, in one pass: the keyboard step shows the gun each
    // physics step, and switching it off and on again would restart its behaviours every time.
    const int n = static_cast<int>(GunsObjects.size());
    // With three guns and CurrrentGun 1 the calls are off, on, off. An index outside the list
    // matches no gun, so every model ends up hidden.
    for (int i = 0; i < n; ++i) SetActive(GunsObjects[i], i == G::CurrrentGun);
    // The last bad index is remembered because GunShow can run each physics step; without it the
    // same error would fill the log.
    if ((G::CurrrentGun < 0 || G::CurrrentGun >= n) && reportedGun_ != G::CurrrentGun) {
        reportedGun_ = G::CurrrentGun;
        Debug::LogError("ThirdPersonUserControl on '", gameObject().name, "': no gun model for gun ",
                        G::CurrrentGun, " (GunsObjects has ", n, ")");
    }
}

void ThirdPersonUserControl::GunHide() {
    if (G::isShootControlOn) HideAllGuns();
}

// Read when needed: a gun bought in the store during the run counts at once.
int ThirdPersonUserControl::FirstOwnedGun() const {
    const std::vector<int> owned = Data::GetPurchaseGunsList();
    // The order of the stored list decides, not the smallest index: {3, 1} gives gun 3. An empty
    // list falls back to gun 0.
    return owned.empty() ? 0 : owned.front();
}

void ThirdPersonUserControl::ShootControl() {
    G::isChangeControllToFire = true;
    G::CurrrentGun = FirstOwnedGun();
    // Has to be set before GunShow, which returns at once while it is false. CurrrentGun comes
    // earlier for the same reason: GunShow reads it to pick the model.
    G::isShootControlOn = true;
    GunShow();
    if (touchControl && ZoneExists(0)) touchControl->ShowZone(0);
    if (G::isPistol)
        SetAnimBool("isSMpistol", true);
    else
        SetAnimBool("isSMGun", false);
}

void ThirdPersonUserControl::SetMuzzle(bool on) {
    // firMuzzules may be shorter than GunsObjects: a gun without an entry has no muzzle to switch.
    if (G::CurrrentGun < 0 || G::CurrrentGun >= static_cast<int>(firMuzzules.size())) return;
    SetActive(firMuzzules[G::CurrrentGun].firMuzzul, on);
}

// The gun system is built later; a gun or hero without its behaviour skips the step.
void ThirdPersonUserControl::MiniGunFire(bool on) {
    if (G::CurrrentGun < 0 || G::CurrrentGun >= static_cast<int>(GunsObjects.size())) return;
    if (GameObject* gun = GunsObjects[G::CurrrentGun].get()) MiniGunPlayerControllerCalls::IsFire(*gun, on);
}

void ThirdPersonUserControl::ReleaseBall() { BallThrowContollerCalls::HoldingGetFalse(gameObject()); }

// ---- start and frame ----------------------------------------------------------------------

void ThirdPersonUserControl::Start() {
    G::isReloadingTime = false;
    G::shootPos = false;
    // Overwrites whatever the global held before, so a start in any mode but 3 begins in fight
    // control.
    G::isShootControlOn = G::Mode == 3;

    touchControl = TouchController::active();
    if (!touchControl) touchControl = Object::FindObjectOfType<TouchController>(true);
    // The highest zone used is 10, so at least 11 zones are needed. A shortfall is only logged,
    // because later uses check that the zone or stick exists.
    if (touchControl && (touchControl->zones.size() <= kExerciseExitZone || touchControl->sticks.empty()))
        Debug::LogError("ThirdPersonUserControl on '", gameObject().name, "': the touch controller on '",
                        touchControl->gameObject().name, "' has ", touchControl->zones.size(), " zones and ",
                        touchControl->sticks.size(), " sticks; zones 0 to ", kExerciseExitZone,
                        " and stick 0 are expected, the missing ones are left alone");
    animator = GetComponent<Animator>();
    FindCamera();
    m_Character = GetComponent<ThirdPersonCharacter>();
    purchaseWeaponList = Data::GetPurchaseGunsList();

    // Must come before ShootControl, which in mode 3 replaces the saved selection with the first
    // owned gun.
    G::CurrrentGun = Data::GetSelectedGun();
    if (G::Mode == 3) ShootControl();
}

void ThirdPersonUserControl::Update() {
    SetAnimBool("isReloading", G::isReloadingTime);
    const int mode = VehicleInputManager::controlMode;
    // Once set, the flag is not read again until MoveStep clears it. Otherwise a second frame
    // before the next physics step would overwrite the press with false.
    if (!m_Jump && (mode == 1 || mode == 2)) m_Jump = Input::GetButtonDown("Jump");

    // Item 0 stands for the pair: when it is already on, both are left alone, so the equipment is
    // not switched on again every frame.
    if (G::isBicepEquipment && gymEquipment.size() > 1 && gymEquipment[0] && !gymEquipment[0]->activeSelf()) {
        SetActive(gymEquipment[0], true);
        SetActive(gymEquipment[1], true);
    }
    if (G::isWeightEquipment && gymEquipment.size() > 2 && gymEquipment[2] && !gymEquipment[2]->activeSelf())
        SetActive(gymEquipment[2], true);

    // Only the active mode's presses are latched. The switches then act in the physics step, where
    // their order against firing and moving is fixed.
    if (mode == 1) {
        keyT_.Keep(Input::GetKeyDown(KeyCode::T));
        keyB_.Keep(Input::GetKeyDown(KeyCode::B));
        keyL_.Keep(Input::GetKeyDown(KeyCode::L));
    }
    if (mode == 2) {
        exitBtn_.Keep(Input::GetButtonDown("ExerciseExit"));
        shootBtn_.Keep(Input::GetButtonDown("SwichControlShoot"));
        fightBtn_.Keep(Input::GetButtonDown("SwichControlFight"));
    }
}

// ---- the physics step ---------------------------------------------------------------------

void ThirdPersonUserControl::FindCamera() {
    // FixedUpdate calls this every step, so the search goes on until a main camera exists and then
    // stops here.
    if (m_Cam) return;
    if (Camera* cam = Camera::main()) {
        TPSCamera = cam;
        m_Cam = &cam->transform();
    }
}

void ThirdPersonUserControl::AimTurn() {
    Transform* cam = m_Cam ? m_Cam.get() : (Camera::main() ? &Camera::main()->transform() : nullptr);
    if (!cam) return;
    // Only the camera's yaw is used, so looking up or down does not tilt the hero. A camera at yaw
    // 80 gives a target of 90.
    const Quaternion target = Quaternion::Euler(0, cam->eulerAngles().y + 10, 0);
    transform().SetRotation(Quaternion::Slerp(transform().rotation(), target, Time::deltaTime * 100));
}

bool ThirdPersonUserControl::FireRateGate() {
    // Counted down before the test: from 0.8 at 0.02 s steps, about forty steps are held back
    // before the value drops below zero. After that it keeps falling and the gate stays open until
    // the delay is set again.
    G::firtFireTime -= Time::deltaTime;
    if (G::firtFireTime >= 0) return false;
    // A gun without an entry gets 0.1 s, the same as the default of fireRate, so the index is
    // never used out of range.
    const float rate = G::CurrrentGun >= 0 && G::CurrrentGun < static_cast<int>(firMuzzules.size())
                           ? firMuzzules[G::CurrrentGun].fireRate
                           : 0.1f;
    // The time of this physics step (the frame's time is that of the frame's end).
    const float now = Time::fixedTime;
    // After a shot at 1.00 with a rate of 0.1, the step at 1.08 compares 1.081 with 1.10 and
    // waits; the step at 1.10 compares 1.101 and fires.
    if (now + kTimeTolerance > nextFireTime + rate) {
        // Holds the time of this shot, not of the next, which is why the test adds the rate. After
        // a gun change the new gun's rate is measured from the old gun's last shot.
        nextFireTime = now;
        // During a reload the shot's time is still taken, but the muzzle stays off.
        SetMuzzle(!G::isReloadingTime);
    } else {
        // The steps between two shots switch the muzzle off again, and that makes it a pulse.
        SetMuzzle(false);
    }
    // True means that the first-shot delay is over, not that a shot was fired, so the rest of the
    // step runs between shots too.
    return true;
}

bool ThirdPersonUserControl::ZoneExists(int index) const {
    // True also guarantees a touch controller, so callers may use touchControl without another
    // test.
    return touchControl && index >= 0 && index < static_cast<int>(touchControl->zones.size());
}

void ThirdPersonUserControl::ShowZones(std::initializer_list<int> show, std::initializer_list<int> hide) {
    if (!touchControl) return;
    for (int i : show)
        if (ZoneExists(i)) touchControl->ShowZone(i);
    for (int i : hide)
        if (ZoneExists(i)) touchControl->HideZone(i);
}

void ThirdPersonUserControl::ToShootZones() {
    ShowZones({kShootZones[0], kShootZones[1], kShootZones[2]},
              {kFightZones[0], kFightZones[1], kFightZones[2]});
}

void ThirdPersonUserControl::ToFightZones() {
    ShowZones({kFightZones[0], kFightZones[1], kFightZones[2]},
              {kShootZones[0], kShootZones[1], kShootZones[2]});
}

// Runs on every physics step while L or the exit button is held, so each line sets a fixed state
// that can be set again without harm.
void ThirdPersonUserControl::LeaveExercise() {
    // Update switches the equipment on while these flags are set. Hiding the items without
    // clearing the flags would bring them back on the next frame.
    G::isWeightEquipment = G::isBicepEquipment = false;
    for (auto& item : gymEquipment) SetActive(item, false);
    SetAnimBool("exbicep", false);
    SetAnimBool("exweight", false);
    SetAnimBool("exrunning", false);
    ShowZones({}, {kExerciseExitZone});
    if (touchControl && kMoveStick < static_cast<int>(touchControl->sticks.size())) {
        touchControl->EnableStick(kMoveStick, true);
        touchControl->GetStick(kMoveStick)->hideGraphics = false;
    }
}

void ThirdPersonUserControl::Sprint(bool wanted) {
    SetAnimBool("isRunFast", wanted);
    // Sprinting means full forward, even with the stick at rest; h keeps its value for steering.
    // So Sprint has to run after ReadMoveAxes, which would overwrite v, and before MoveStep, which
    // uses it.
    if (wanted) v = 1;
    // Called with false as well on each step that gets this far, and that is what restores
    // normalSpeed when the sprint ends.
    if (m_Character) m_Character->m_MoveSpeedMultiplier = wanted ? fastSpeed : normalSpeed;
    isRun = wanted;
    G::isFastRunnig = wanted;
}

void ThirdPersonUserControl::ReadMoveAxes(bool frozen) {
    h = frozen ? 0.0f : Input::GetAxis("Horizontal");
    v = frozen ? 0.0f : Input::GetAxis("Vertical");
    G::isMoving = v > 0.1f;
    SetActive(swimingSoundSource, G::isSwmming && (h > 0 || v > 0));
}

bool ThirdPersonUserControl::KeyboardStep() {
    // Held keys; a tap shorter than a physics step still counts once.
    if (keyL_.Take(Input::GetKeyDown(KeyCode::L)) || Input::GetKey(KeyCode::L)) LeaveExercise();
    SetAnimBool("isDance", Input::GetKey(KeyCode::K));
    if (G::isShootControlOn) GunShow();
    ReadMoveAxes(false);

    const char* shooting = G::isPistol ? "isPistol" : "isShooting";
    if (Input::GetKey(KeyCode::V)) {
        SetAnimBool(shooting, true);
        G::shootPos = true;
        AimTurn();
        // The hero has turned and taken the firing pose by now; what the delay holds back is
        // everything below, and the move.
        if (!FireRateGate()) return false;
    } else {
        SetAnimBool(shooting, false);
        G::shootPos = false;
        // FireRateGate does not run once V is up, so a muzzle lit by the last step would stay on
        // without this.
        SetMuzzle(false);
    }

    Sprint(Input::GetKey(KeyCode::LeftShift) && G::playerStamina > 0);

    if (keyB_.Take(Input::GetKeyDown(KeyCode::B)) || Input::GetKey(KeyCode::B)) {
        G::CurrrentGun = FirstOwnedGun();
        G::isShootControlOn = true;
        G::isChangeControllToFire = true;
        GunShow();
        ToShootZones();
    }
    // Acts on the press alone, while B also acts when held. With both in one step this block runs
    // last, and the step ends in fight control.
    if (keyT_.Take(Input::GetKeyDown(KeyCode::T))) {
        G::isShootControlOn = false;
        HideAllGuns();
        ToFightZones();
    }
    return true;
}

void ThirdPersonUserControl::ShootButtons(bool shoot) {
    SetActive(SwitchControlFight, shoot);
    SetActive(SwitchControlFire, !shoot);
    SetActive(FireBtn, shoot);
    SetActive(Kick, !shoot);
    SetActive(Punch, !shoot);
    SetActive(transformetionBtn, !shoot);
    // OnAnimatorIK reads this flag, so the left hand takes hold of the gun and lets go of it
    // together with the change of buttons.
    ikActive = shoot;
    if (G::haveMiniGun) SetAnimBool("IsMiniGunShooting", shoot);
}

bool ThirdPersonUserControl::TouchStep() {
    if (exitBtn_.Take(Input::GetButtonDown("ExerciseExit")) || Input::GetButton("ExerciseExit"))
        LeaveExercise();
    SetAnimBool("isDance", Input::GetButton("Dance"));
    ReadMoveAxes(G::isguide);

    if (G::isShootControlOn) {
        const bool fire = Input::GetButton("Fire1");
        if (G::haveMiniGun) {
            MiniGunFire(fire);
            // The mini gun is told about the button above, whatever the ammunition; only the
            // aiming and the countdown need some left.
            if (fire && G::ammoCount > 0) {
                G::shootPos = true;
                AimTurn();
                // The first-shot delay is this control's to count (the launcher only reads it), here
                // too, without holding the hero: the gun handle fires the launcher on the same button.
                G::firtFireTime -= Time::deltaTime;
            }
        } else if (fire) {
            // Stands before the ammunition test, so pressing fire releases the ball with an empty
            // gun too.
            ReleaseBall();
            if (G::ammoCount > 0) {
                SetAnimBool("isShooting", true);
                G::shootPos = true;
                AimTurn();
                if (!FireRateGate()) return false;
            }
        } else {
            // Releasing fire ends the shot as the keyboard's V does: no aim framing, no muzzle left on.
            SetAnimBool("isShooting", false);
            G::shootPos = false;
            SetMuzzle(false);
        }
    }

    const bool run = Input::GetButton("Run");
    if (run) ReleaseBall();
    // The guide has to block the sprint as well as the axes: Sprint would set v back to 1 and the
    // hero would run although ReadMoveAxes gave 0.
    Sprint(run && G::playerStamina > 0 && !G::isguide);

    if (shootBtn_.Take(Input::GetButtonDown("SwichControlShoot"))) {
        ReleaseBall();
        Debug::Log("CurrrentGun ", G::CurrrentGun);
        G::isChangeControllToFire = true;
        // Touch takes the gun selected in the store, while the keyboard's B takes the first owned
        // one.
        G::CurrrentGun = Data::GetSelectedGun();
        G::isShootControlOn = true;
        GunShow();
        ShootButtons(true);
    }
    if (fightBtn_.Take(Input::GetButtonDown("SwichControlFight"))) {
        ReleaseBall();
        G::isShootControlOn = false;
        HideAllGuns();
        ShootButtons(false);
    }
    // A request that is served once. It is cleared even when shoot control is off and GunShow did
    // nothing, so it does not wait for a later switch.
    if (G::isSwitchButtonPress) {
        GunShow();
        G::isSwitchButtonPress = false;
    }
    return true;
}

void ThirdPersonUserControl::MoveStep() {
    const bool crouch = Input::GetKey(KeyCode::C);
    Vector3 move;
    if (m_Cam) {
        // Dropping the height and normalizing keeps the forward push the same at any ordinary
        // camera pitch: (0, -0.6, 0.8) becomes (0, 0, 0.8) and then (0, 0, 1).
        m_CamForward = Vector3::Scale(m_Cam->forward(), {1, 0, 1}).normalized();
        move = m_CamForward * v + m_Cam->right() * h;
    } else {
        move = Vector3::forward() * v + Vector3::right() * h;
    }
    m_Move = move;
    if (m_Character) m_Character->Move(m_Move, crouch, m_Jump);
    // Cleared only after Move has received it, so one press is handed to the mover in exactly one
    // step.
    m_Jump = false;
}

void ThirdPersonUserControl::FixedUpdate() {
    // Comes first because both AimTurn and MoveStep work from m_Cam.
    FindCamera();
    // In mode 3 the hero faces the camera on every step, whether he fires or not.
    if (G::Mode == 3) AimTurn();
    const int mode = VehicleInputManager::controlMode;
    // A step that the first-shot delay ends never reaches the switches: their presses are dropped,
    // not kept for a later step.
    if (mode == 1 && !KeyboardStep()) {
        // The result is ignored; the call is there to empty the latch. keyL_ needs no such call,
        // as KeyboardStep took it before the gate.
        keyB_.Take(Input::GetKeyDown(KeyCode::B));
        keyT_.Take(Input::GetKeyDown(KeyCode::T));
        return;
    }
    if (mode == 2 && !TouchStep()) {
        shootBtn_.Take(Input::GetButtonDown("SwichControlShoot"));
        fightBtn_.Take(Input::GetButtonDown("SwichControlFight"));
        return;
    }
    MoveStep();
}

// ---- hand IK ------------------------------------------------------------------------------

void ThirdPersonUserControl::OnAnimatorIK(int) {
    if (!animator) return;
    // The weights go back to 0 so that the animation alone moves the hand again after shoot
    // control ends.
    if (!ikActive) {
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 0);
        animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, 0);
        animator->SetLookAtWeight(0);
    } else if (leftHandObj) {
        // Full weight puts the hand right on leftHandObj, whose pose is read on each call so that
        // the hand follows the moving gun. Without a leftHandObj the weights stay as last set.
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
        animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1);
        animator->SetIKPosition(AvatarIKGoal::LeftHand, leftHandObj->position());
        animator->SetIKRotation(AvatarIKGoal::LeftHand, leftHandObj->rotation());
    }
}

void ThirdPersonUserControl::SetAnimBool(const char* name, bool on) {
    if (animator) animator->SetBool(name, on);
}
