#pragma once
// Passes the two city-wide alarms to the people near a centre point. Every 0.2 s it collects the
// AI characters within `radius` of `areaCenterPoint` (one entry per collider) and, when there is at
// least one: if gunfire was heard (GlobalConstant::runOnFire) it delivers that alarm, then, if the
// police alert is up (GlobalConstant::policeManActive), that one. Delivering: every enabled
// character in the list gets RunOnFire() and leaves the list; disabled ones (a take-down victim)
// stay and get nothing; then the alarm's flag is cleared. With nobody near, the flags stay raised.
// Without an areaCenterPoint of its own the centre is the hero in play (GameController::MainPlayer).
#include <vector>

#include "platform/core/Engine.h"

class AICharacterControl;
template <class C>
class MethodTable;

class NearObjectController : public Behaviour {
    GP_OBJECT(NearObjectController, Behaviour)
public:
    Ref<Transform> areaCenterPoint;
    float radius = 30;
    std::vector<Ref<AICharacterControl>> nearObjects;

    void IsFire();
    void PoliceManFire();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<NearObjectController>& m);
    void Start() override;

private:
    Routine Passes();
    void Pass();
    void Deliver();
    // areaCenterPoint, or without one the hero the bootstrap put in play (GameController's
    // MainPlayer): the city's sampler follows whichever hero was chosen.
    Transform* Centre() const;
};
