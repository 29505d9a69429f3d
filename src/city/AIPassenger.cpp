#include "city/AIPassenger.h"

#include "effects/DestroySceneObject.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "state/GlobalConstant.h"
#include "vehicles/GetInSteps.h"

GP_REGISTER(AIPassenger)

namespace {
// Where the passenger door stands open: it swings the other way from the driver's door.
const Quaternion kDoorOpen = Quaternion::Euler(0, -45, 0);
// Normalized times of the steps at which the door or the passenger start to move.
constexpr float kOpenDoorFrom = 0.2f;  // the hero's driver door waits until 0.6
constexpr float kToSeatFrom = 0.3f;
constexpr float kRollDoorFrom = 0.5f;
constexpr float kOutToHandleFrom = 0.3f;
constexpr float kOutDoorFrom = 0.1f;
constexpr float kCloseDoorFrom = 0.5f;
}  // namespace

void AIPassenger::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("animator", animator);
    f("rigidBody", rigidBody);
    f("navMeshAgent", navMeshAgent);
    f("doorPoint", doorPoint);
    f("sitPoint", sitPoint);
    f("triggerHandle", triggerHandle);
    f("isStop", isStop);
    f("playerCarStatus", playerCarStatus);
    f("isRun", isRun);
    f("isDestroy", isDestroy);
}

void AIPassenger::VisitMethods(MethodTable<AIPassenger>& m) { m("GetinCar", &AIPassenger::GetinCar); }

void AIPassenger::OnEnable() {
    if (!capsule_) capsule_ = GetComponent<CapsuleCollider>();
    if (rigidBody) rigidBody->isKinematic = false;
    // A pick-up walks him to the car. One already seated is being dropped off, whichever order the
    // drop-off point switches him on and clears the flag in: his agent stays off in the car (switched
    // on there it would take him out of the seat onto the nearest walkable point).
    if (GlobalConstant::passengerInCar && !isStop) {
        if (navMeshAgent) navMeshAgent->SetEnabled(true);
        if (animator) animator->SetBool("walk", true);
    } else if (animator) {
        animator->applyRootMotion = true;
    }
}

void AIPassenger::Update() {
    if (!doorPoint) return;
    if (!isStop) {
        if (navMeshAgent && navMeshAgent->isActiveAndEnabled())
            navMeshAgent->SetDestination(doorPoint->position());
        return;
    }
    if (rigidBody) rigidBody->isKinematic = true;
    if (navMeshAgent) navMeshAgent->SetEnabled(false);
    if (capsule_) capsule_->SetEnabled(false);
    GetinCar();
}

void AIPassenger::OnTriggerEnter(Collider& other) {
    // Only on his way to a car: a taxi passing the waiting passenger is not his.
    if (!doorPoint || !other.CompareTag("passengerSitPoint")) return;
    isStop = true;
    if (animator) animator->SetBool("walk", false);
}

Transform* AIPassenger::CarRoot() const { return doorPoint ? &getin::VehicleRoot(*doorPoint) : nullptr; }

void AIPassenger::HoldCar(bool kinematic, bool stopped) {
    Transform* car = CarRoot();
    Rigidbody* body = car ? car->gameObject().GetComponent<Rigidbody>() : nullptr;
    if (!body) return;
    body->isKinematic = kinematic;
    if (stopped) {
        body->velocity = Vector3::zero();
        body->angularVelocity = Vector3::zero();
    }
}

void AIPassenger::SetClearDistance(float distance) {
    Transform* car = CarRoot();
    if (DestroySceneObject* cleanup = car ? car->gameObject().GetComponent<DestroySceneObject>() : nullptr)
        cleanup->clearDistance = distance;
}

void AIPassenger::TurnDoor(const Quaternion& toward) {
    getin::TurnDoor(*doorPoint, toward, getin::kTurnSpeed);
}

void AIPassenger::Status(float phase) {
    if (animator) animator->SetFloat("CarStatus", phase);
}

void AIPassenger::GetinCar() {
    if (!doorPoint || !sitPoint || !triggerHandle) return;
    Animator* anim = animator.get();
    const float t = getin::NormalizedTime(anim);
    switch (playerCarStatus) {
        case PlayerCarStatus::Idle:
            transform().SetParent(sitPoint.get(), true);
            Status(1);
            if (getin::MoveToward(transform(), *triggerHandle)) {
                getin::RestartState(anim);
                playerCarStatus = PlayerCarStatus::OpenDoor;
            }
            break;
        case PlayerCarStatus::OpenDoor:
            if (t >= 1) {
                getin::RestartState(anim);
                Status(2);
                playerCarStatus = PlayerCarStatus::inCar;
            } else if (t > kOpenDoorFrom) {
                TurnDoor(kDoorOpen);
            }
            break;
        case PlayerCarStatus::inCar:
            if (t >= 1) {
                getin::RestartState(anim);
                Status(3);
                playerCarStatus = PlayerCarStatus::RollDoor;
            } else if (t > kToSeatFrom) {
                getin::MoveToward(transform(), *sitPoint);
            }
            break;
        case PlayerCarStatus::RollDoor:
            if (t >= 1) {
                getin::RestartState(anim);
                Status(4);
                playerCarStatus = PlayerCarStatus::Sit;
            } else if (t > kRollDoorFrom) {
                TurnDoor(Quaternion::identity());
            }
            break;
        case PlayerCarStatus::Sit:
            if (t < 1) break;
            if (GlobalConstant::passengerInCar) {
                // He rides along, switched off, until the drop-off switches him on again.
                SetEnabled(false);
                if (anim) anim->applyRootMotion = false;
                HoldCar(false, false);
                SetClearDistance(kCarryingClearDistance);
            }
            if (!GlobalConstant::passengerInCar && !isRun) {
                isRun = true;
                Status(5);
                getin::RestartState(anim);
                HoldCar(true, false);
                SetClearDistance(kClearDistance);
                playerCarStatus = PlayerCarStatus::OutCar;
            }
            break;
        case PlayerCarStatus::OutCar:
            if (t >= 1) {
                Status(6);
                getin::RestartState(anim);
                playerCarStatus = PlayerCarStatus::CloseDoor;
            } else if (t > kOutToHandleFrom) {
                getin::MoveToward(transform(), *triggerHandle);
            } else if (t > kOutDoorFrom) {
                TurnDoor(kDoorOpen);
            }
            break;
        case PlayerCarStatus::CloseDoor:
            if (t <= kCloseDoorFrom) break;
            TurnDoor(Quaternion::identity());
            // The car is let go once, standing: stopping it again every frame until he is gone would
            // keep the hero from driving off for those 10 s.
            if (!isDestroy) HoldCar(false, true);
            if (capsule_) capsule_->SetEnabled(true);
            if (rigidBody) rigidBody->isKinematic = true;
            if (transform().parent()) transform().SetParent(nullptr, true);
            if (!isDestroy) {
                isDestroy = true;
                Object::Destroy(&gameObject(), kRemoveDelay);
            }
            break;
    }
}
