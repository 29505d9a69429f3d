/*
 * Samples the named axes and buttons once per frame, shapes the analogue ones and passes a
 * snapshot to the first-person body on the same object. Digital buttons and the dead-zoned stick
 * are summed into movement; mouse and accelerated stick are summed into look. The public fields
 * are rewritten on each full update, so the one value that must outlast a frame, the on-screen
 * fire button's state, is kept apart and merged into fire each time.
 */
#include "player/InputControl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/packages/FirstPersonBody.h"

// First in the frame: the kit it feeds reads this frame's input.
GP_REGISTER_ORDER(InputControl, -50)

void InputControl::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("deadzone", deadzone);
    f("moveXButton", moveXButton);
    f("moveYButton", moveYButton);
    f("moveX", moveX);
    f("moveY", moveY);
    f("lookX", lookX);
    f("lookY", lookY);
    f("fireHold", fireHold);
    f("zoomHold", zoomHold);
    f("jumpHold", jumpHold);
    f("crouchHold", crouchHold);
    f("sprintHold", sprintHold);
}

void InputControl::VisitMethods(MethodTable<InputControl>& m) { m("Shoot", &InputControl::Shoot); }

// The direct write to fireHold lasts only until the next full Update, which recomputes it from the
// input and shootButton_; the latch is what carries the press across frames.
void InputControl::Shoot(bool on) {
    Debug::Log("Shoot");
    fireHold = on;
    shootButton_ = on;
}

Vector2 InputControl::ApplyDeadzone(Vector2 stick, float deadzone) {
    const float length = stick.magnitude();
    // The last two tests protect the divisions below: a zero-length stick passes the first test
    // when deadzone is 0, and a deadzone of 1 would make the divisor zero.
    if (length < deadzone || length <= 0 || deadzone >= 1) return Vector2::zero();
    // With deadzone 0.2, a stick of (0.6, 0) is scaled by 0.4 / 0.8 / 0.6 and becomes (0.5, 0).
    // Lengths above 1 are not capped here.
    return stick * ((length - deadzone) / (1 - deadzone) / length);
}

namespace {
float Digital(const char* positive, const char* negative) {
    const bool p = Input::GetButton(positive), n = Input::GetButton(negative);
    // Opposite buttons held together cancel to 0, the same as neither held.
    return p == n ? 0.0f : (p ? 1.0f : -1.0f);
}

// Small stick deflections turn the view slowly, full ones fast: value x |value|, scaled to frames.
float Accelerated(float value) { return value * 0.125f * (std::abs(value) * 8) * Time::smoothDeltaTime * 60; }
}  // namespace

void InputControl::Update() {
    // Only with the first-person kit's player, and not while it sets up a new life.
    FirstPersonBody* body = GetComponent<FirstPersonBody>();
    // On this early return the fields keep their last values and nothing is fed to the body.
    if (!body || body->restarting) return;

    moveXButton = Digital("Right", "Left");
    moveYButton = Digital("Forward", "Back");
    const Vector2 move =
        ApplyDeadzone({Input::GetAxis("Joystick Move X"), Input::GetAxis("Joystick Move Y")}, deadzone);
    // The clamp stops button and stick from adding up to extra speed: Right plus a stick value of
    // 0.5 gives 1, not 1.5.
    moveX = std::clamp(moveXButton + move.x, -1.0f, 1.0f);
    moveY = std::clamp(moveYButton + move.y, -1.0f, 1.0f);

    // The dead zone acts on the accelerated values, not the raw stick. At 60 frames per second a
    // half deflection on one axis becomes 0.25, which a deadzone of 0.2 reduces to 0.0625.
    const Vector2 look = ApplyDeadzone(
        {Accelerated(Input::GetAxis("Joystick Look X")), Accelerated(Input::GetAxis("Joystick Look Y"))},
        deadzone);
    lookX = Input::GetAxisRaw("Mouse X") + look.x;
    lookY = Input::GetAxisRaw("Mouse Y") + look.y;

    auto held = [](const char* name) { return Input::GetButton(name); };
    // True only in the frame the button goes down, unlike held, which stays true until release.
    auto pressed = [](const char* name) { return Input::GetButtonDown(name); };
    // The on-screen fire button holds fire until it is let go, beside the named input: read from
    // the input alone, its press would be undone in the next frame before the kit saw it.
    fireHold = held("Fire") || shootButton_;
    zoomHold = held("Zoom");
    zoomPress = pressed("Zoom");
    reloadPress = pressed("Reload");
    fireModePress = pressed("Fire Mode");
    jumpHold = held("Jump");
    jumpPress = pressed("Jump");
    crouchHold = held("Crouch");
    proneHold = held("Prone");
    sprintHold = held("Sprint");
    leanLeftHold = held("Lean Left");
    leanRightHold = held("Lean Right");
    useHold = held("Use");
    usePress = pressed("Use");
    usePressUp = Input::GetButtonUp("Use");
    toggleCameraHold = held("Toggle Camera");
    toggleCameraDown = pressed("Toggle Camera");
    grenadeHold = held("Throw Grenade");
    meleePress = pressed("Melee Attack");
    flashlightPress = pressed("Toggle Flashlight");
    holsterPress = pressed("Holster Weapon");
    dropPress = pressed("Drop Weapon");
    bulletTimePress = pressed("Bullet Time");
    deadzonePress = pressed("Toggle Deadzone Aiming");
    helpPress = pressed("Help");
    menuPress = pressed("Main Menu");
    pausePress = pressed("Pause");
    selectNextPress = pressed("Select Next Weapon");
    selectPrevPress = pressed("Select Previous Weapon");
    selectGrenPress = pressed("Select Next Grenade");
    selectWeap1Press = pressed("Select Weapon 1");
    selectWeap2Press = pressed("Select Weapon 2");
    selectWeap3Press = pressed("Select Weapon 3");
    selectWeap4Press = pressed("Select Weapon 4");
    selectWeap5Press = pressed("Select Weapon 5");
    selectWeap6Press = pressed("Select Weapon 6");
    selectWeap7Press = pressed("Select Weapon 7");
    selectWeap8Press = pressed("Select Weapon 8");
    selectWeap9Press = pressed("Select Weapon 9");
    selectWeap0Press = pressed("Select Weapon 0");

    // Only these fields reach the body; another control it should act on must be copied here as
    // well as read above.
    FirstPersonInput in;
    in.moveX = moveX;
    in.moveY = moveY;
    in.lookX = lookX;
    in.lookY = lookY;
    in.fireHold = fireHold;
    in.zoomHold = zoomHold;
    in.jumpHold = jumpHold;
    in.crouchHold = crouchHold;
    in.sprintHold = sprintHold;
    in.jumpPress = jumpPress;
    in.reloadPress = reloadPress;
    in.pausePress = pausePress;
    body->Feed(in);
}
