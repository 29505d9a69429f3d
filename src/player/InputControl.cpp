#include "player/InputControl.h"

#include "platform/core/Reflect.h"

GP_REGISTER(InputControl)

void InputControl::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("deadzone", deadzone);
}

void InputControl::VisitMethods(MethodTable<InputControl>& m) { m("Shoot", &InputControl::Shoot); }

void InputControl::Shoot(bool on) { fireHold = on; }

Vector2 InputControl::ApplyDeadzone(Vector2 stick, float) { return stick; }

void InputControl::Update() {}
