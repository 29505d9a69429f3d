#pragma once
// A posed character of a scene (a guard at a door, a dancer, a figure on the selection stage): each
// time it is enabled it sets its animator's "Blend" to blendNbr, which picks its pose in the blend
// tree, and stands at fixedPosition if one is set. The animation event GunActive shows its gun; the
// gun goes when the behaviour is disabled.
#include "platform/core/Component.h"

class Transform;

class AnimController : public Behaviour {
    GP_OBJECT(AnimController, Behaviour)
public:
    float blendNbr = 0;
    Ref<Transform> fixedPosition;
    Ref<GameObject> gun;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<AnimController>& m);
    void OnEnable() override;
    void OnDisable() override;
    void GunActive();
};
