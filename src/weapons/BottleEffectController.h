#pragma once
// A bottle of the bottle-shooting side-games (the city's bottle range, the shooting challenge).
// A shot that hits it (the camera's crosshair ray on a gunshot, through BottleEffectControllerCalls)
// breaks it: the kill counter of the run goes up, the run is won once it reaches its target, the
// burst effect plays on for 4 s on its own and the bottle is gone.
//
// A bottle breaks once: a second hit before its removal at the end of the frame counts nothing, so
// two rays in one frame cannot count one bottle twice.
#include "platform/core/Engine.h"

class BottleEffectController : public Behaviour {
    GP_OBJECT(BottleEffectController, Behaviour)
public:
    Ref<GameObject> paticleEffect;  // the burst, a child that outlives the bottle
    Ref<Transform> Pos;             // kept for scene data; the bottle does not use it

    bool blasted = false;

    void BottleBlast();
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<BottleEffectController>& m);
};

namespace BottleEffectControllerCalls {
// Breaks the bottle on this object (a shot hit it); an object without one is left alone.
void BottleBlast(const GameObject& bottle);
}  // namespace BottleEffectControllerCalls
