#pragma once
// A lighter walking character than the city's people (AICharacterControl): on start, standing
// still, it walks once to a random walkable point within 10 m; when the hero's fist or foot
// ("fightingOrgan" while he attacks) hits it, it charges at where the hero stands at that moment
// ("isAttack" on, "isRun" off). Each hit aims the charge again.
#include "platform/core/Engine.h"
#include "platform/math/Vector.h"

class Animator;
class Collider;
class NavMeshAgent;
template <class C>
class MethodTable;

class NavmeshController : public Behaviour {
    GP_OBJECT(NavmeshController, Behaviour)
public:
    static constexpr float kWanderRadius = 10;
    static constexpr float kStandingStill = 0.1f;  // desired speed below this is standing

    // Scene data.
    Ref<Transform> player;  // the hero
    // Run time.
    Ref<NavMeshAgent> agent;
    Ref<Animator> animator;
    bool isAttack = false;

    // A random walkable point within `radius` of the character, or the world origin when none is found.
    Vector3 RandomNavmeshLocation(float radius);

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<NavmeshController>& m);
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    bool reportedNoPlayer_ = false;
};
