/*
 * Moves a physics capsule from input that arrives per frame but is used per physics step. Feed
 * stores the latest held state and queues presses; FixedUpdate then handles a restart or a fall,
 * checks the ground, settles the crouch, and finally writes one new velocity. Restart and SetHeld
 * clear the stored input, so nothing entered earlier moves the body afterwards. Reload and pause
 * presses wait for other components to take them.
 */
#include "platform/packages/FirstPersonBody.h"

#include <algorithm>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

// After the adapter that feeds it, before the look and the gun that read it.
GP_REGISTER_ORDER(FirstPersonBody, -40)

namespace {
constexpr float kRadius = 0.35f;
constexpr float kMass = 70;
}  // namespace

void FirstPersonBody::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("walkSpeed", walkSpeed);
    f("sprintSpeed", sprintSpeed);
    f("crouchSpeed", crouchSpeed);
    f("acceleration", acceleration);
    f("airControl", airControl);
    f("jumpSpeed", jumpSpeed);
    f("standHeight", standHeight);
    f("crouchHeight", crouchHeight);
    f("eyeBelowTop", eyeBelowTop);
    f("groundDistance", groundDistance);
    f("fallLimit", fallLimit);
    f("restartTime", restartTime);
    f("spawnPoint", spawnPoint);
    f("restarting", restarting);
}

void FirstPersonBody::VisitMethods(MethodTable<FirstPersonBody>& m) {
    m("Restart", &FirstPersonBody::Restart);
}

void FirstPersonBody::Awake() {
    body_ = GetComponent<Rigidbody>();
    if (!body_) {
        body_ = gameObject().AddComponent<Rigidbody>();
        body_->mass = kMass;
    }
    // Added to the constraints already set, so a position lock made in the scene survives.
    body_->constraints = body_->constraints | RigidbodyConstraints::FreezeRotation;
    capsule_ = GetComponent<CapsuleCollider>();
    if (!capsule_) {
        capsule_ = gameObject().AddComponent<CapsuleCollider>();
        capsule_->radius = kRadius;
        capsule_->height = standHeight;
        // Half the height as centre puts the capsule's bottom at the object's origin; Crouch keeps
        // to the same rule.
        capsule_->center = {0, standHeight / 2, 0};
    }
}

void FirstPersonBody::Start() {
    spawnPosition_ = transform().position();
    spawnRotation_ = transform().rotation();
    spawnKnown_ = true;
}

void FirstPersonBody::Feed(const FirstPersonInput& in) {
    if (restarting) return;
    // Queued before the held test, since this is the one press that must get through while held.
    pauseQueued_ |= in.pausePress;
    if (held_) {
        input_ = {};
        return;
    }
    input_ = in;
    // Or-ed rather than assigned: several frames may pass before the next physics step, and a
    // later frame without the press would erase it.
    jumpQueued_ |= in.jumpPress;
    reloadQueued_ |= in.reloadPress;
}

// Reading also clears the press, so one press serves one reader once.
bool FirstPersonBody::TakeReload() { return std::exchange(reloadQueued_, false); }
bool FirstPersonBody::TakePause() { return std::exchange(pauseQueued_, false); }

void FirstPersonBody::SetHeld(bool held) {
    held_ = held;
    if (held) {
        input_ = {};
        jumpQueued_ = reloadQueued_ = false;
    }
}

void FirstPersonBody::Restart() {
    // Before its first frame the body has no start pose yet: it starts again where it stands.
    const Vector3 at =
        spawnPoint ? spawnPoint->position() : (spawnKnown_ ? spawnPosition_ : transform().position());
    const Quaternion facing =
        spawnPoint ? spawnPoint->rotation() : (spawnKnown_ ? spawnRotation_ : transform().rotation());
    transform().SetPositionAndRotation(at, facing);
    if (body_) {
        body_->velocity = Vector3::zero();
        body_->angularVelocity = Vector3::zero();
    }
    input_ = {};
    jumpQueued_ = reloadQueued_ = false;
    restarting = true;
    // A restart during a restart begins the wait again from the full time.
    restartLeft_ = restartTime;
}

float FirstPersonBody::eyeHeight() const { return (crouching_ ? crouchHeight : standHeight) - eyeBelowTop; }

void FirstPersonBody::CheckGround() {
    // A sphere a little narrower than the capsule, dropped from inside its bottom cap: the capsule
    // itself is not reported (the sphere starts inside it), a ledge under one side still is.
    const float radius = (capsule_ ? capsule_->radius : kRadius) * 0.9f;
    RaycastHit hit;
    // With radius 0.35 the sphere is 0.315 wide from its centre and starts with its bottom 0.05
    // above the feet; travelling 0.15 it reaches 0.1 below them. A normal above 0.6 accepts slopes
    // up to about 53 degrees.
    grounded_ = Physics::SphereCast(transform().position() + Vector3::up() * (radius + 0.05f), radius,
                                    Vector3::down(), hit, 0.05f + groundDistance,
                                    Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore) &&
                hit.normal.y > 0.6f;
    // For the first steps of a jump the ground is still within reach; rising faster than half of
    // jumpSpeed (2.25 of 4.5) counts as airborne.
    if (grounded_ && body_ && body_->velocity.y > jumpSpeed * 0.5f) grounded_ = false;  // just jumped
}

bool FirstPersonBody::RoomToStand() const {
    const float radius = (capsule_ ? capsule_->radius : kRadius) * 0.9f;
    // The sphere's top starts at crouchHeight, so the cast covers just the space that standing up
    // would add: from 1.1 to 1.82 with the default heights.
    const Vector3 from = transform().position() + Vector3::up() * (crouchHeight - radius);
    RaycastHit hit;
    return !Physics::SphereCast(from, radius, Vector3::up(), hit, standHeight - crouchHeight + 0.02f,
                                Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
}

void FirstPersonBody::Crouch(bool want) {
    if (want == crouching_ || !capsule_) return;
    // A refused stand-up leaves `crouching_` set, and FixedUpdate asks again each step, so the
    // body rises once there is room.
    if (!want && !RoomToStand()) return;
    crouching_ = want;
    const float h = want ? crouchHeight : standHeight;
    capsule_->height = h;
    capsule_->center = {0, h / 2, 0};
}

void FirstPersonBody::FixedUpdate() {
    if (!body_) return;
    const float dt = Time::fixedDeltaTime;
    if (restarting) {
        // Cleared every step, or gravity would build up speed during the wait.
        body_->velocity = Vector3::zero();
        restartLeft_ -= dt;
        if (restartLeft_ <= 0) restarting = false;
        return;
    }
    if (transform().position().y < fallLimit) {
        Restart();
        return;
    }
    // Ground and crouch come first because the gait, the acceleration and the jump below depend on
    // their results.
    CheckGround();
    Crouch(input_.crouchHold);

    Vector3 forward = transform().forward();
    forward.y = 0;
    forward = forward.normalized();
    const Vector3 right = Vector3::Cross(Vector3::up(), forward);
    // Full forward plus full right has length 1.41; the clamp stops diagonal walking from being
    // faster, while a half-tilted stick stays slower.
    const Vector3 wish = Vector3::ClampMagnitude(forward * input_.moveY + right * input_.moveX, 1);
    sprinting_ = input_.sprintHold && input_.moveY > 0 && !crouching_;
    const float speed = crouching_ ? crouchSpeed : (sprinting_ ? sprintSpeed : walkSpeed);

    Vector3 v = body_->velocity;
    const Vector3 flat{v.x, 0, v.z};
    // The largest change in this step: with a 0.02 s step, 0.8 on the ground and 0.2 in the air.
    const float step = acceleration * dt * (grounded_ ? 1 : airControl);
    const Vector3 next = Vector3::MoveTowards(flat, wish * speed, step);
    v.x = next.x;
    v.z = next.z;
    // The exchange stands first so the press is used up even when no jump is possible; otherwise
    // one made in the air would fire on landing.
    if (std::exchange(jumpQueued_, false) && grounded_ && !crouching_) {
        v.y = jumpSpeed;
        grounded_ = false;
    }
    body_->velocity = v;
}
