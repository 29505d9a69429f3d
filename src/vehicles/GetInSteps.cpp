/*
 * Stateless steps from which a getting-in sequence is built; what is under way lives in the
 * transforms and the animator, so the caller repeats a step each frame. Movement is scaled by the
 * frame's delta time, and MoveToward's result tells the sequence when to go on.
 */
#include "vehicles/GetInSteps.h"

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/packages/TrafficDriver.h"
#include "vehicles/BikeComponents.h"
#include "vehicles/CarComponents.h"

namespace getin {

bool SamePosition(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() < 1e-10f; }
bool SameRotation(const Quaternion& a, const Quaternion& b) { return Quaternion::Dot(a, b) > 0.999999f; }

bool MoveToward(Transform& self, const Transform& target) {
    const float dt = Time::deltaTime;
    // A 0.02 s frame covers at most 0.06 units and 5 degrees; the last step lands on the target
    // instead of passing it.
    self.SetPosition(Vector3::MoveTowards(self.position(), target.position(), kMoveSpeed * dt));
    self.SetRotation(Quaternion::RotateTowards(self.rotation(), target.rotation(), kTurnSpeed * dt));
    return SamePosition(self.position(), target.position()) &&
           SameRotation(self.rotation(), target.rotation());
}

float NormalizedTime(const Animator* anim) {
    return anim ? anim->GetCurrentAnimatorStateInfo(0).normalizedTime : 1.0f;
}

void RestartState(Animator* anim) {
    if (anim) anim->Play(anim->GetCurrentAnimatorStateInfo(0).name, 0, 0.0f);
}

void TurnDoor(Transform& door, const Quaternion& toward, float degreesPerSecond) {
    door.SetLocalRotation(
        Quaternion::RotateTowards(door.localRotation(), toward, degreesPerSecond * Time::deltaTime));
}

Transform& VehicleRoot(Transform& from) {
    // The walk goes on past a match and each later one replaces it, so the outermost wins.
    Transform* found = nullptr;
    for (Transform* t = &from; t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (go.GetComponent<CarComponents>() || go.GetComponent<BikeComponents>() ||
            go.GetComponent<TrafficDriver>())
            found = t;
    }
    return found ? *found : from.root();
}

}  // namespace getin
