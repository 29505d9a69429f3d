/*
 * Keeps the joint registered with the physics world while it is enabled; the world reaches the
 * joint's simulation data through state().
 */
#include "platform/physics/CharacterJoint.h"

#include "platform/core/Reflect.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

GP_REGISTER(CharacterJoint)

CharacterJoint::CharacterJoint() : state_(std::make_unique<JointState>()) {}

CharacterJoint::~CharacterJoint() {
    // Find, not Get: a destructor must not create a world just to leave it. Remove is needed
    // because the world holds plain pointers to its joints.
    if (state_->registered)
        if (auto* w = PhysicsWorld::Find()) w->Remove(*this);
}

void CharacterJoint::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("connectedBody", connectedBody);
    f("anchor", anchor);
    f("axis", axis);
    f("swingAxis", swingAxis);
    f("lowTwistLimit", lowTwistLimit);
    f("highTwistLimit", highTwistLimit);
    f("swing1Limit", swing1Limit);
    f("swing2Limit", swing2Limit);
    f("enableCollision", enableCollision);
}

void CharacterJoint::OnEnable() { PhysicsWorld::Get().Add(*this); }
void CharacterJoint::OnDisable() {
    if (auto* w = PhysicsWorld::Find()) w->Remove(*this);
}
