#pragma once
// A character that walks on any surface, walls and ceilings included, driven by the axes
// "Horizontal" (turn) and "Vertical" (walk) and the button "Jump". It needs a Rigidbody (the scene
// switches its own gravity off) and a BoxCollider on its object, and nothing else of the hero's.
//
// Personal gravity: each physics step a force of gravity x mass pulls the body along -myNormal.
// Each frame the ground ray (from the position along -myNormal, any length) gives the surface
// normal, or world up when it finds nothing; myNormal and the rotation ease toward it at lerpSpeed,
// so the character settles on slopes, walls and ceilings with its gravity pressing into them.
//
// Jump: with a surface within jumpRange straight ahead the character leaps onto it, grounded or
// not (JumpToWall: one second of interpolation, the body kinematic and input ignored, ending with
// myNormal = that surface's normal); without one only a grounded character jumps, along myNormal.
// Rays use the default layers: triggers the walker should not stand on belong on Ignore Raycast.
#include "platform/core/Engine.h"
#include "platform/math/Math.h"

class BoxCollider;
class Rigidbody;
template <class C>
class MethodTable;

class QM_CharController : public Behaviour {
    GP_OBJECT(QM_CharController, Behaviour)
public:
    float moveSpeed = 6;           // units a second
    float turnSpeed = 90;          // degrees a second
    float lerpSpeed = 10;          // rate of settling the up axis and the rotation on the surface
    float gravity = 10;            // personal gravity, along -myNormal
    float deltaGround = 0.2f;      // tolerance of the ground test
    float jumpSpeed = 10;          // along myNormal
    float jumpRange = 10;          // reach of the wall-leap ray
    float vertSpeed = 0;           // kept for the scene's data
    Ref<BoxCollider> boxCollider;  // its own object's when the scene leaves it empty

    Vector3 myNormal;       // the character's up; its gravity points the other way
    Vector3 surfaceNormal;  // of the surface below, world up when none
    bool isGrounded = false;
    float distGround = 0;  // from the position to the box's bottom: half-height minus centre height
    bool jumping = false;  // a leap is in progress
    Ref<Transform> myTransform;
    Ref<Rigidbody> rbody;

    // Starts a leap onto the surface at `point` with normal `normal`.
    void JumpToWall(const Vector3& point, const Vector3& normal);
    // The leap: one step a frame for one second, then the character stands on the new surface.
    Routine jumpTime(Vector3 orgPos, Quaternion orgRot, Vector3 dstPos, Quaternion dstRot, Vector3 normal);

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<QM_CharController>& m);
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    // The rotation that looks along the character's right x `up`, with `up` as up; the current one
    // when that cross product vanishes (a surface exactly to the side), rather than a snap to identity.
    Quaternion StandingOn(const Vector3& up) const;
};
