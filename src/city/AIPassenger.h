#pragma once
// A taxi passenger: walks to the passenger side of the hero's car, gets in, rides along and gets out
// again at the drop-off, on the passenger's root.
//
// The taxi mission's pick-up point gives it the car's passenger door (doorPoint, also where he walks
// to), passenger seat (sitPoint) and passenger-side handle (triggerHandle), raises
// GlobalConstant::passengerInCar and switches it on; the drop-off point clears the flag and switches
// it on again. Without a doorPoint it does nothing.
//
// Switched on: his body dynamic; at a pick-up (passengerInCar raised) the agent walks him (animator
// bool "walk"), at a drop-off root motion is on. He walks until he enters the trigger tagged
// "passengerSitPoint" by the car's passenger door (isStop); from then his body is kinematic, his agent
// and capsule are off and each frame runs one step of GetinCar, phase by phase in the animator's float
// "CarStatus" (1..6), advancing on the normalized time of his base-layer state as the hero's own
// sequence does: to the handle, open the door (from 20 % of the clip, the other way from the driver
// door: -45 degrees), slide onto the seat, close the door, sit. Seated, he switches himself off while
// the passenger is carried and keeps the taxi from being cleaned up far from the hero (the car root's
// DestroySceneObject::clearDistance 50000); at the drop-off he gets out: the car root is held
// kinematic from then until the door closes, clearDistance goes back to 150, and 10 s after the door
// starts closing he is gone.
#include "platform/core/Engine.h"
#include "state/SharedTypes.h"

class Animator;
class CapsuleCollider;
class Collider;
class NavMeshAgent;
class Rigidbody;

class AIPassenger : public Behaviour {
    GP_OBJECT(AIPassenger, Behaviour)
public:
    // Scene data.
    Ref<Animator> animator;
    Ref<Rigidbody> rigidBody;
    Ref<NavMeshAgent> navMeshAgent;
    // Given by the pick-up point: the car's door2nd, sitPoint2 and handleTrigger2.
    Ref<Transform> doorPoint;
    Ref<Transform> sitPoint;
    Ref<Transform> triggerHandle;

    // Run time.
    bool isStop = false;  // he has reached the door
    PlayerCarStatus playerCarStatus = PlayerCarStatus::Idle;
    bool isRun = false;      // getting out has begun
    bool isDestroy = false;  // his removal is scheduled

    // One step of the getting in and out (each frame once isStop is set).
    void GetinCar();

    // How far the taxi may be from the hero before it is cleaned up: while carrying, and otherwise.
    static constexpr float kCarryingClearDistance = 50000;
    static constexpr float kClearDistance = 150;
    static constexpr float kRemoveDelay = 10;  // seconds from the door starting to close

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<AIPassenger>& m);
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Transform* CarRoot() const;
    void HoldCar(bool kinematic, bool stopped);
    void SetClearDistance(float distance);
    void TurnDoor(const Quaternion& toward);
    void Status(float phase);

    Ref<CapsuleCollider> capsule_;
};
