#pragma once
// The first-person kit's player: a standing capsule on a dynamic body (rotation frozen; the look
// turns it about the vertical) that walks, sprints, crouches and jumps from FirstPersonInput.
//
// The capsule's feet are at the object's origin. Each physics step the body takes the wanted
// horizontal velocity (forward x moveY + right x moveX, at most length 1, times the speed of its
// gait) and moves its own horizontal velocity toward it by at most `acceleration` x step time
// (`airControl` of that in the air); gravity keeps the vertical. A jump press is kept until the next
// physics step and jumps only from the ground, standing. Crouching shortens the capsule to
// `crouchHeight`; it stands up again only when nothing is above the head. Sprinting needs forward
// input and no crouch.
//
// A new life (Restart, or falling below `fallLimit`): the body goes back to its spawn pose at rest
// and is `restarting` for `restartTime` seconds, in which it takes no input (what it was fed is
// dropped) and the adapter feeding it skips as well.
//
// Held (SetHeld, by the kit's pause or an overlay such as an end-of-game panel): the body stands
// still, and everything fed is dropped except the pause press, so the pause can be left again.
//
// Without a Rigidbody or a CapsuleCollider of its own the body adds them (70 kg, rotation frozen;
// radius 0.35, standHeight tall).
#include "platform/core/Engine.h"
#include "platform/packages/FirstPersonInput.h"

class CapsuleCollider;
class Rigidbody;
template <class C>
class MethodTable;

class FirstPersonBody : public Behaviour {
    GP_OBJECT(FirstPersonBody, Behaviour)
public:
    float walkSpeed = 4;  // metres a second
    float sprintSpeed = 6.5f;
    float crouchSpeed = 2;
    float acceleration = 40;  // metres a second, each second, toward the wanted velocity
    float airControl = 0.25f;
    float jumpSpeed = 4.5f;  // upward speed at take-off
    float standHeight = 1.8f;
    float crouchHeight = 1.1f;
    float eyeBelowTop = 0.15f;    // the eyes sit this far below the top of the capsule
    float groundDistance = 0.1f;  // how far below the feet the ground still counts
    float fallLimit = -30;        // height below which a new life starts
    float restartTime = 0.5f;
    Ref<Transform> spawnPoint;  // where a new life starts; without one, where the body stood at start

    bool restarting = false;

    // The input of this frame; presses are kept until a step or a reader takes them.
    void Feed(const FirstPersonInput& in);
    const FirstPersonInput& input() const { return input_; }
    bool TakeReload();
    bool TakePause();

    void Restart();
    void SetHeld(bool held);
    bool held() const { return held_; }

    bool isGrounded() const { return grounded_; }
    bool isCrouching() const { return crouching_; }
    bool isSprinting() const { return sprinting_; }
    // Height of the eyes above the feet, for the gun camera.
    float eyeHeight() const;
    Rigidbody* body() const { return body_.get(); }

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<FirstPersonBody>& m);
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void CheckGround();
    void Crouch(bool want);
    bool RoomToStand() const;

    Ref<Rigidbody> body_;
    Ref<CapsuleCollider> capsule_;
    FirstPersonInput input_;
    bool jumpQueued_ = false;
    bool reloadQueued_ = false;
    bool pauseQueued_ = false;
    bool held_ = false;
    bool grounded_ = false;
    bool crouching_ = false;
    bool sprinting_ = false;
    float restartLeft_ = 0;
    Vector3 spawnPosition_;
    Quaternion spawnRotation_ = Quaternion::identity();
    bool spawnKnown_ = false;
};
