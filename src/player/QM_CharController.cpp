/*
 * Walks a body over surfaces by mixing a physics force with direct changes to the transform. Start
 * caches the rigidbody and the ground distance, FixedUpdate pulls the body toward the surface, and
 * Update turns, probes, tilts and walks it. They share myNormal, which Update eases and a leap
 * replaces. While jumping is set, Update returns at once and jumpTime moves the character instead.
 */
#include "player/QM_CharController.h"

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

GP_REGISTER(QM_CharController)

namespace {
// The leap ends this far off the new surface beyond the box's half-height, so it lands clear of it.
constexpr float kLeapClearance = 0.5f;
}  // namespace

void QM_CharController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("moveSpeed", moveSpeed);
    f("turnSpeed", turnSpeed);
    f("lerpSpeed", lerpSpeed);
    f("gravity", gravity);
    f("deltaGround", deltaGround);
    f("jumpSpeed", jumpSpeed);
    f("jumpRange", jumpRange);
    f("vertSpeed", vertSpeed);
    f("boxCollider", boxCollider);
    f("myNormal", myNormal);
    f("surfaceNormal", surfaceNormal);
    f("isGrounded", isGrounded);
    f("distGround", distGround);
    f("jumping", jumping);
    f("myTransform", myTransform);
    f("rbody", rbody);
}

void QM_CharController::VisitMethods(MethodTable<QM_CharController>& m) { (void)m; }

void QM_CharController::Start() {
    myTransform = &transform();
    myNormal = transform().up();
    rbody = GetComponent<Rigidbody>();
    // Update and jumpTime write the rotation themselves, so contacts must not turn the body.
    if (rbody) rbody->constraints = RigidbodyConstraints::FreezeRotation;
    if (!boxCollider) boxCollider = GetComponent<BoxCollider>();
    // A box 2 high centred 0.5 above the position gives 1 - 0.5 = 0.5.
    if (boxCollider) distGround = boxCollider->size.y * 0.5f - boxCollider->center.y;
}

void QM_CharController::FixedUpdate() {
    // The factor mass makes the pull the same acceleration for a light or a heavy body.
    if (rbody) rbody->AddForce(-gravity * rbody->mass * myNormal);
}

Quaternion QM_CharController::StandingOn(const Vector3& up) const {
    const Vector3 forward = Vector3::Cross(transform().right(), up);
    if (forward.sqrMagnitude() < 1e-8f) return transform().rotation();
    return Quaternion::LookRotation(forward, up);
}

void QM_CharController::Update() {
    if (jumping) return;
    Transform& t = transform();
    const float dt = Time::deltaTime;

    if (Input::GetButtonDown("Jump")) {
        RaycastHit hit;
        if (Physics::Raycast(t.position(), t.forward(), hit, jumpRange)) {
            JumpToWall(hit.point, hit.normal);
            return;  // the leap has taken over the body
        }
        if (isGrounded && rbody) rbody->velocity += jumpSpeed * myNormal;
    }

    // Turned before the tilt, because StandingOn takes the heading from the right axis and so
    // keeps this turn.
    t.Rotate(Vector3(0, Input::GetAxis("Horizontal") * turnSpeed * dt, 0));

    RaycastHit ground;
    if (Physics::Raycast(t.position(), -myNormal, ground)) {
        // With distGround 0.5 and deltaGround 0.2 the character counts as grounded up to 0.7 from
        // the surface.
        isGrounded = ground.distance <= distGround + deltaGround;
        surfaceNormal = ground.normal;
    } else {
        isGrounded = false;
        surfaceNormal = Vector3::up();
    }
    myNormal = Vector3::Lerp(myNormal, surfaceNormal, lerpSpeed * dt);
    t.SetRotation(Quaternion::Lerp(t.rotation(), StandingOn(myNormal), lerpSpeed * dt));

    t.Translate(Vector3(0, 0, Input::GetAxis("Vertical") * moveSpeed * dt));
}

void QM_CharController::JumpToWall(const Vector3& point, const Vector3& normal) {
    jumping = true;
    if (rbody) rbody->isKinematic = true;
    const Vector3 orgPos = transform().position();
    const Quaternion orgRot = transform().rotation();
    const Vector3 dstPos = point + normal * (distGround + kLeapClearance);
    const Quaternion dstRot = StandingOn(normal);
    StartCoroutine(jumpTime(orgPos, orgRot, dstPos, dstRot, normal));
}

Routine QM_CharController::jumpTime(Vector3 orgPos, Quaternion orgRot, Vector3 dstPos, Quaternion dstRot,
                                    Vector3 normal) {
    float t = 0;
    do {
        // t is both seconds and the fraction covered, so a leap of 3 units takes as long as one of
        // 10.
        t += Time::deltaTime;
        transform().SetPosition(Vector3::Lerp(orgPos, dstPos, t));
        transform().SetRotation(Quaternion::Slerp(orgRot, dstRot, t));
        co_await NextFrame{};
    } while (t < 1);
    // Set before the body is dynamic again, so the next pull goes into the new surface.
    myNormal = normal;
    if (rbody) rbody->isKinematic = false;
    jumping = false;
}
