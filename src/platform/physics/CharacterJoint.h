#pragma once
// A ball joint with twist and swing limits between this object's Rigidbody and connectedBody (or
// the world), as ragdoll limbs use. The joint frame is taken from the poses when the joint is made:
// `anchor` in this object's space, twist about `axis`, swing 1 about `swingAxis`, swing 2 about
// their cross product. Jointed bodies do not collide with each other unless enableCollision.
#include "platform/core/Engine.h"

class Rigidbody;

struct SoftJointLimit {
    float limit = 0;  // degrees
    float bounciness = 0;
    float contactDistance = 0;
    void VisitFields(FieldVisitor& f) {
        f("limit", limit);
        f("bounciness", bounciness);
        f("contactDistance", contactDistance);
    }
};

struct JointState;

class CharacterJoint : public Behaviour {
    GP_OBJECT(CharacterJoint, Behaviour)
public:
    CharacterJoint();
    ~CharacterJoint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor;
    Vector3 axis{1, 0, 0};
    Vector3 swingAxis{0, 1, 0};
    SoftJointLimit lowTwistLimit{-20};
    SoftJointLimit highTwistLimit{70};
    SoftJointLimit swing1Limit{40};
    SoftJointLimit swing2Limit{40};
    bool enableCollision = false;

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    JointState& state() { return *state_; }

private:
    std::unique_ptr<JointState> state_;
};
