#pragma once
// A trigger volume around one of the city's characters: the hero walking into it turns that
// character against him (`activeEnemy`, role PoliceManStatic), as a group's trigger does for a
// whole group (EnemyActivater).
#include "platform/core/Engine.h"

class AICharacterControl;
class Collider;
template <class C>
class MethodTable;

class ActiveParentEnemy : public Behaviour {
    GP_OBJECT(ActiveParentEnemy, Behaviour)
public:
    Ref<AICharacterControl> parent;  // scene data: the character this volume belongs to

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<ActiveParentEnemy>& m);
    void OnTriggerEnter(Collider& other) override;
};
