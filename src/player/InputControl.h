#pragma once
// Feeds the first-person kit from the touch-input package: each frame, unless the kit's player
// (a FirstPersonBody on the same object) is missing or restarting, the public fields below are
// filled from named axes and buttons and the ones the kit plays with are handed to the body
// (FirstPersonBody::Feed). Nothing here acts on them itself. It runs before the kit in the frame.
//
// Stick vectors pass a radial dead zone: shorter than `deadzone` reads zero, longer keeps its
// direction with length (length - deadzone) / (1 - deadzone), so the usable range starts at 0.
#include "platform/core/Engine.h"

template <class C>
class MethodTable;

class InputControl : public Behaviour {
    GP_OBJECT(InputControl, Behaviour)
public:
    float deadzone = 0.2f;

    float moveXButton = 0, moveYButton = 0;  // -1, 0, +1 from the digital move buttons
    float moveX = 0, moveY = 0;              // buttons + stick, clamped to -1..1
    float lookX = 0, lookY = 0;              // mouse + accelerated stick

    bool fireHold = false;
    bool zoomHold = false, zoomPress = false;
    bool reloadPress = false;
    bool fireModePress = false;
    bool jumpHold = false, jumpPress = false;
    bool crouchHold = false;
    bool proneHold = false;
    bool sprintHold = false;
    bool leanLeftHold = false, leanRightHold = false;
    bool useHold = false, usePress = false, usePressUp = false;
    bool toggleCameraHold = false, toggleCameraDown = false;
    bool grenadeHold = false;
    bool meleePress = false, flashlightPress = false, holsterPress = false, dropPress = false;
    bool bulletTimePress = false, deadzonePress = false, helpPress = false, menuPress = false;
    bool pausePress = false;
    bool selectNextPress = false, selectPrevPress = false, selectGrenPress = false;
    bool selectWeap1Press = false, selectWeap2Press = false, selectWeap3Press = false,
         selectWeap4Press = false, selectWeap5Press = false, selectWeap6Press = false,
         selectWeap7Press = false, selectWeap8Press = false, selectWeap9Press = false,
         selectWeap0Press = false;

    // For an on-screen fire button: fire is held from Shoot(true) to Shoot(false).
    void Shoot(bool on);

    // The radial dead zone above, for a stick vector.
    static Vector2 ApplyDeadzone(Vector2 stick, float deadzone);

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<InputControl>& m);
    void Update() override;

private:
    bool shootButton_ = false;
};
