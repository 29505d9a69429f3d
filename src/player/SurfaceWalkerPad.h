#pragma once
// How the player tries the surface walker: a marked pad on the ground. The hero walking onto it
// hands the movement keys to `walker` (its QM_CharController switched on): the hero's control goes
// off and he stands still while the axes and "Jump" drive the walker. "ExerciseExit" (L, a
// controller's back button, or the touch scheme's EXIT zone, shown meanwhile) gives them back; the
// walker stops where it is (on a wall or a ceiling it stays there) and the pad waits for the hero to
// step off and on again.
#include "platform/core/Engine.h"

class QM_CharController;
class ThirdPersonUserControl;
template <class C>
class MethodTable;

class SurfaceWalkerPad : public Behaviour {
    GP_OBJECT(SurfaceWalkerPad, Behaviour)
public:
    Ref<QM_CharController> walker;

    bool driving() const { return static_cast<bool>(hero_); }
    // Hands the keys back to the hero.
    void Release();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<SurfaceWalkerPad>& m);
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    Ref<ThirdPersonUserControl> hero_;  // while the walker is driven
    bool waitForStepOff_ = false;
};
