// Raycast vehicles: a body's wheel colliders become one Bullet raycast vehicle.
#include <algorithm>

#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

using namespace physics_detail;

namespace {

// The wheel's ray, from its hard point on to full extension.
btVector3 WheelRayEnd(const btWheelInfo& wi, float extend) {
    // Bullet's own ray ends at rest length plus radius; `extend` stretches it just as castRay
    // does, so the box in FindNear covers the rays really cast.
    const btVector3& from = wi.m_raycastInfo.m_hardPointWS;
    const btVector3 to =
        from + wi.m_raycastInfo.m_wheelDirectionWS * (wi.getSuspensionRestLength() + wi.m_wheelsRadius);
    return from + (to - from) * extend;
}

}  // namespace

// Collects in near_ the objects that pass the filter and whose boxes meet one box around all the
// wheel rays. The broadphase is searched once for the whole vehicle, and castRay then tests only
// these objects.
void WheelRaycaster::FindNear() {
    // Bullet places every wheel (hard point, direction) before the first one casts.
    const btRaycastVehicle& rv = *vehicle->vehicle;
    // The box starts inside out, so the first hard point sets both corners.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    nearFrom_.clear();
    for (int i = 0; i < rv.getNumWheels(); ++i) {
        const btWheelInfo& wi = rv.getWheelInfo(i);
        const btVector3& from = wi.m_raycastInfo.m_hardPointWS;
        nearFrom_.push_back(from);
        lo.setMin(from);
        hi.setMax(from);
        const btVector3 end = WheelRayEnd(wi, vehicle->extend[static_cast<size_t>(i)]);
        lo.setMin(end);
        hi.setMax(end);
    }
    // A little room so that rounding never leaves out an object a ray only grazes.
    const btVector3 pad(0.01f, 0.01f, 0.01f);
    struct Collect : btBroadphaseAabbCallback {
        Collect(const QueryFilter& f, std::vector<const btCollisionObject*>& out) : filter(f), out(out) {}
        const QueryFilter& filter;
        std::vector<const btCollisionObject*>& out;
        bool process(const btBroadphaseProxy* p) override {
            auto* obj = static_cast<const btCollisionObject*>(p->m_clientObject);
            if (filter.Object(obj)) out.push_back(obj);
            return true;
        }
    } collect(filter, near_);
    near_.clear();
    world->getBroadphase()->aabbTest(lo - pad, hi + pad, collect);
}

// Bullet's ray stops at rest length, too short for a wheel hanging lower, so it is cast to full
// extension and the hit fraction scaled back to Bullet's length. With rest 0.15, full 0.3 and
// radius 0.5, scale is 0.8 / 0.65 = 1.23. A hit 0.72 down is 0.9 of the long ray and is returned
// as 1.108, which times 0.65 is 0.72 again.
void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    int wheel = -1;
    // Bullet passes the wheel's own hard point as `from`, so an exact comparison finds it. A ray
    // that matches no wheel is cast unscaled against the whole world.
    for (int i = 0; i < vehicle->vehicle->getNumWheels(); ++i)
        if (vehicle->vehicle->getWheelInfo(i).m_raycastInfo.m_hardPointWS == from) wheel = i;
    const float scale = wheel >= 0 ? vehicle->extend[static_cast<size_t>(wheel)] : 1.0f;
    const btVector3 end = from + (to - from) * scale;
    ClosestRay cb(from, end, filter);
    if (wheel < 0) {
        CastRay(*world, from, end, cb);
    } else {
        // The first wheel of a step finds the objects near all of them; a wheel moved since (a
        // cast out of Bullet's order) has them found again.
        const auto w = static_cast<size_t>(wheel);
        if (wheel == 0 || w >= nearFrom_.size() || nearFrom_[w] != from) FindNear();
        CastRayAmong(near_, from, end, cb);
    }
    // Stored on a miss too, as null, so no collider of an earlier step stays behind.
    if (wheel >= 0) vehicle->hit[static_cast<size_t>(wheel)] = cb.collider;
    if (!cb.collider) return nullptr;
    result.m_hitPointInWorld = cb.point;
    result.m_hitNormalInWorld = cb.normal;
    result.m_distFraction = cb.m_closestHitFraction * scale;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

void PhysicsWorld::DestroyVehicle(BodyState& s) {
    if (!s.vehicle) return;
    // The world holds a plain pointer to the action, so it must let go before the vehicle is
    // freed.
    if (s.inWorld) world_->removeAction(s.vehicle->vehicle.get());
    s.vehicle.reset();
}

// Bullet's wheel i and entry i of wheels, extend, full and hit belong together: castRay,
// PushWheels and PullWheels index them all alike, so a wheel has to be added to every one in the
// same pass.
void PhysicsWorld::RebuildVehicle(Rigidbody& b) {
    auto& s = b.state();
    DestroyVehicle(s);
    if (s.wheels.empty() || !s.body) return;
    s.vehicle = std::make_unique<VehicleState>();
    VehicleState& v = *s.vehicle;
    v.raycaster.world = world_.get();
    v.raycaster.vehicle = &v;
    v.raycaster.filter = {s.mask, false, &b};
    v.vehicle = std::make_unique<btRaycastVehicle>(v.tuning, s.body.get(), &v.raycaster);
    v.vehicle->setCoordinateSystem(0, 1, 2);
    // Keeps Bullet from deactivating a chassis at rest, which would then no longer react to its
    // wheels.
    s.body->forceActivationState(DISABLE_DEACTIVATION);
    const Transform& bt = b.transform();
    // Only position and rotation are taken out, not scale, so the hard point stays in world units.
    // An unrotated body at (10, 0, 0) with a wheel at (11, 0.5, 2) gives (1, 0.5, 2).
    const Quaternion inv = Quaternion::Inverse(bt.rotation());
    for (WheelCollider* w : s.wheels) {
        const Transform& wt = w->transform();
        const Vector3 hard = inv * (wt.TransformPoint(w->center) - bt.position());
        const Vector3 down = inv * (-wt.up());
        const Vector3 axle = inv * (-wt.right());  // Bullet rolls along up x axle
        const float full = std::max(0.0f, w->suspensionDistance);
        const float rest = full * std::clamp(w->suspensionSpring.targetPosition, 0.0f, 1.0f);
        btWheelInfo& wi = v.vehicle->addWheel(BT(hard), BT(down), BT(axle), rest, w->radius, v.tuning, false);
        // Bullet allows this travel, in centimetres, to both sides of rest; the larger side is
        // used so that both full compression and full extension can be reached.
        wi.m_maxSuspensionTravelCm = std::max(rest, full - rest) * 100.0f;
        // Bullet cuts off suspension force above this value; it is set so high that the spring and
        // damper alone decide.
        wi.m_maxSuspensionForce = 1e9f;
        wi.m_rollInfluence = 0.1f;
        v.wheels.push_back(w);
        // The lower bound avoids a division by zero when rest length and radius are both 0.
        v.extend.push_back((full + w->radius) / std::max(1e-4f, rest + w->radius));
        v.full.push_back(full);
        v.hit.push_back(nullptr);
    }
    if (s.inWorld) world_->addAction(v.vehicle.get());
}

// Copies the settings that may change from step to step into Bullet, so it has to run before the
// step that should use them. The body must have a vehicle.
void PhysicsWorld::PushWheels(Rigidbody& b, float dt) {
    auto& v = *b.state().vehicle;
    const float mass = std::max(b.mass, 1e-3f);
    for (int i = 0; i < v.vehicle->getNumWheels(); ++i) {
        WheelCollider& w = *v.wheels[static_cast<size_t>(i)];
        btWheelInfo& wi = v.vehicle->getWheelInfo(i);
        const float r = std::max(w.radius, 1e-3f);
        // Bullet's spring and damper act per unit of chassis mass.
        wi.m_suspensionStiffness = w.suspensionSpring.spring / mass;
        wi.m_wheelsDampingCompression = w.suspensionSpring.damper / mass;
        wi.m_wheelsDampingRelaxation = w.suspensionSpring.damper / mass;
        wi.m_frictionSlip = w.sidewaysFriction.extremumValue * w.sidewaysFriction.stiffness;
        wi.m_engineForce = w.motorTorque / r;
        // Bullet takes the engine as a force but the brake as an impulse per step, hence dt here
        // only. A torque of 300 at radius 0.5 is 600 N, or 12 N s in a step of 0.02 s.
        wi.m_brake = std::max(0.0f, w.brakeTorque) / r * dt;
        wi.m_steering = w.steerAngle * 3.14159265f / 180.0f;
    }
}

void PhysicsWorld::PullWheels(Rigidbody& b, float dt) {
    auto& v = *b.state().vehicle;
    for (int i = 0; i < v.vehicle->getNumWheels(); ++i) {
        WheelCollider& w = *v.wheels[static_cast<size_t>(i)];
        btWheelInfo& wi = v.vehicle->getWheelInfo(i);
        // Must be read before updateWheelTransform below, which clears Bullet's contact flag; the
        // later test therefore uses grounded_.
        w.grounded_ = wi.m_raycastInfo.m_isInContact;
        // Bullet gives the turn in radians per step: 0.2 in 0.02 s is 10 rad/s, or about 95.5 rpm.
        w.rpm_ = dt > 0 ? wi.m_deltaRotation / dt * 60.0f / (2 * 3.14159265f) : 0;
        // Bullet puts a wheel without contact at rest length; here it hangs at full extension
        // instead. This has to come before updateWheelTransform, which places the wheel by this
        // length.
        if (!w.grounded_) wi.m_raycastInfo.m_suspensionLength = v.full[static_cast<size_t>(i)];
        v.vehicle->updateWheelTransform(i, false);
        const btTransform& t = wi.m_worldTransform;
        w.posePosition_ = V(t.getOrigin());
        btQuaternion q;
        t.getBasis().getRotation(q);
        w.poseRotation_ = Q(q);
        w.hasPose_ = true;
        // Cleared first, so a wheel in the air keeps no old contact or collider.
        w.hit_ = {};
        if (w.grounded_) {
            w.hit_.point = V(wi.m_raycastInfo.m_contactPointWS);
            w.hit_.normal = V(wi.m_raycastInfo.m_contactNormalWS);
            w.hit_.collider = v.hit[static_cast<size_t>(i)];
            w.hit_.force = wi.m_wheelsSuspensionForce;
        }
    }
}
