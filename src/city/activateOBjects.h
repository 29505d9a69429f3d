#pragma once
// The staged target scene: a bystander beside a row of targets (the fruit to shoot). Two seconds
// after start "ActivateStart" runs the routine "ActivateObj": one second later the `effect`
// objects come on, half a second after them the `WatermelonObjects` (so 3 s and 3.5 s after
// start). When the level is won the bystander claps ("clap" on `man`, once). When he is shot
// (`isAlive` cleared by the camera's aiming ray, through activateOBjectsCalls) the targets still
// there get a physics body and leave their parent, so they fall, and 4 s later the
// mission-failed panel `Missionfail` comes on.
#include <vector>

#include "platform/core/Engine.h"

class Animator;
template <class C>
class MethodTable;

class activateOBjects : public Behaviour {
    GP_OBJECT(activateOBjects, Behaviour)
public:
    // Scene data.
    std::vector<Ref<GameObject>> WatermelonObjects;
    std::vector<Ref<GameObject>> effect;
    Ref<Animator> man;
    Ref<GameObject> Missionfail;
    // Run time.
    bool isAlive = true;
    bool isclapping = false;

    static constexpr float kStartDelay = 2;      // start to ActivateStart
    static constexpr float kEffectDelay = 1;     // ActivateStart to the effects
    static constexpr float kTargetDelay = 0.5f;  // the effects to the targets
    static constexpr float kFailDelay = 4;       // the shot to the mission-failed panel

    void ActivateStart();
    void FailPopUp();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<activateOBjects>& m);
    void Start() override;
    void Update() override;

private:
    Routine ActivateObj();
    bool dropped_ = false;  // the bystander's death has been played out
};

namespace activateOBjectsCalls {
// The bystander was shot: the scene's target scene is failed. Nothing without one.
void BystanderKilled();
}  // namespace activateOBjectsCalls
