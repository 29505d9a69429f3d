// Character joints: a Bullet 6-dof spring constraint per joint, limits from the joint's twist and swings.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/Rigidbody.h"

using namespace physics_detail;

// Does nothing while a constraint exists or a needed body has no registered Bullet body, so it can
// be called again until both are ready. With no connected body the joint holds to the world
// itself.
void PhysicsWorld::MakeJoint(CharacterJoint& j) {
    auto& js = j.state();
    if (js.constraint) return;
    Rigidbody* a = j.GetComponent<Rigidbody>();
    Rigidbody* b = j.connectedBody.get();
    if (!a || !a->state().registered || !a->state().body) return;
    if (b && (!b->state().registered || !b->state().body)) return;
    const Transform& t = j.transform();
    btVector3 x = BT(t.TransformDirection(j.axis)).safeNormalize();
    btVector3 y = BT(t.TransformDirection(j.swingAxis));
    btVector3 z = x.cross(y);
    // A swing axis parallel to the twist axis gives no usable cross product, so world up stands
    // in, or world x when the twist axis is within about 26 degrees of vertical.
    if (z.length2() < 1e-8f) z = x.cross(std::fabs(x.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(1, 0, 0));
    z.normalize();
    y = z.cross(x);
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    const btTransform frame(basis, BT(t.TransformPoint(j.anchor)));
    btRigidBody& ra = *a->state().body;
    // Both body frames come from one world frame, so the bodies' poses at this moment are the zero
    // from which the limits are measured.
    const btTransform frameA = ra.getWorldTransform().inverse() * frame;
    std::unique_ptr<btGeneric6DofSpring2Constraint> c;
    if (b) {
        btRigidBody& rb = *b->state().body;
        c = std::make_unique<btGeneric6DofSpring2Constraint>(ra, rb, frameA,
                                                             rb.getWorldTransform().inverse() * frame);
    } else {
        c = std::make_unique<btGeneric6DofSpring2Constraint>(ra, frameA);
    }
    const float rad = 3.14159265f / 180.0f;
    // Swing 1 turns about the middle axis of Bullet's default XYZ order, which is singular at 90
    // degrees.
    const float s1 = std::clamp(j.swing1Limit.limit, 0.0f, 89.0f) * rad;
    const float s2 = std::clamp(j.swing2Limit.limit, 0.0f, 179.0f) * rad;
    c->setLinearLowerLimit(btVector3(0, 0, 0));
    c->setLinearUpperLimit(btVector3(0, 0, 0));
    // Bullet treats a lower limit above the upper one as a free axis, hence the sorting: 70 and
    // -20 give about -0.35 to 1.22 rad.
    c->setAngularLowerLimit(
        btVector3(std::min(j.lowTwistLimit.limit, j.highTwistLimit.limit) * rad, -s1, -s2));
    c->setAngularUpperLimit(btVector3(std::max(j.lowTwistLimit.limit, j.highTwistLimit.limit) * rad, s1, s2));
    js.a = &ra;
    js.b = b ? b->state().body.get() : nullptr;
    js.constraint = std::move(c);
    js.inWorld = false;
    js.noCollision = !j.enableCollision;
    jointPlacesDirty_ = true;  // into the world at the step, once the bodies' settings are pushed
}

void PhysicsWorld::PlaceJoints() {
    if (!jointPlacesDirty_) return;
    jointPlacesDirty_ = false;
    auto dynamic = [](const btRigidBody* b) { return b && !b->isStaticOrKinematicObject(); };
    for (CharacterJoint* j : joints_) {
        auto& js = j->state();
        if (!js.constraint) continue;
        // With no dynamic body there is nothing to solve: the constraint leaves the world but is
        // kept for later.
        const bool live = dynamic(js.a) || dynamic(js.b);
        if (live && !js.inWorld)
            world_->addConstraint(js.constraint.get(), js.noCollision);
        else if (!live && js.inWorld)
            world_->removeConstraint(js.constraint.get());
        js.inWorld = live;
    }
}

void PhysicsWorld::DropJoint(CharacterJoint& j) {
    auto& js = j.state();
    if (!js.constraint) return;
    // The world holds a raw pointer, so removal has to come before the reset frees the constraint.
    if (js.inWorld) world_->removeConstraint(js.constraint.get());
    js.inWorld = false;
    js.constraint.reset();
    js.a = js.b = nullptr;
    jointsDirty_ = true;
}
