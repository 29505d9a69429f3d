/*
 * Bends chains of bones toward a world-space point, on top of whatever pose they have late in the
 * frame. Start builds the chains and takes the reference directions from the pose at that moment,
 * and LateUpdate does nothing until that is done. Between frames each segment keeps its eased
 * angles and its bones' local rotations from before and after the bend. Segments run in list
 * order, so one that hangs below an earlier one starts from a parent that is already bent.
 */
#include "platform/packages/HeadLookController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

GP_REGISTER(HeadLookController)

void HeadLookController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("rootNode", rootNode);
    f("segments", segments);
    f("nonAffectedJoints", nonAffectedJoints);
    f("headLookVector", headLookVector);
    f("headUpVector", headUpVector);
    f("target", target);
    f("effect", effect);
    f("overrideAnimation", overrideAnimation);
}

void HeadLookController::Start() {
    if (!rootNode) rootNode = &transform();
    for (auto& seg : segments) {
        seg.chain.clear();
        Transform* first = seg.firstTransform.get();
        Transform* last = seg.lastTransform.get();
        // A rejected segment is left with an empty chain, which LateUpdate takes as the sign to
        // pass over it.
        if (!first || !last || !first->parent() || !last->IsChildOf(*first)) {
            Debug::LogError(
                "HeadLookController on '", gameObject().name,
                "': a segment needs a first bone with a parent and a last bone below it; it is skipped");
            continue;
        }
        for (Transform* t = last; t; t = t->parent()) {
            seg.chain.insert(seg.chain.begin(), t);
            if (t == first) break;
        }
        // Dividing out the parent's rotation makes the references turn with the parent, so the
        // bend is measured from where the body faces now, not from where it faced at start.
        const Quaternion parentInv = Quaternion::Inverse(first->parent()->rotation());
        seg.referenceLookDir = (parentInv * (rootNode->rotation() * headLookVector)).normalized();
        seg.referenceUpDir = (parentInv * (rootNode->rotation() * headUpVector)).normalized();
        for (Transform* t : seg.chain) startPose_.push_back({t, t->localRotation()});
    }
    ready_ = true;
}

void HeadLookController::LateUpdate() {
    if (!ready_) return;
    const float dt = Time::deltaTime;
    if (overrideAnimation)
        for (auto& s : startPose_) s.bone->SetLocalRotation(s.localRotation);

    std::vector<Quaternion> before;
    // World rotations taken before any bend, for the blend at the end. An empty entry gets an
    // identity so that the indices still match nonAffectedJoints.
    for (auto& j : nonAffectedJoints)
        before.push_back(j.joint ? j.joint->rotation() : Quaternion::identity());

    for (auto& seg : segments) {
        if (seg.chain.empty()) continue;
        // A bone that still holds last frame's result was not posed since, so it goes back to its
        // unbent rotation. On the first frame bent is empty and nothing is undone.
        for (size_t i = 0; i < seg.chain.size() && i < seg.bent.size(); ++i)
            if (seg.chain[i]->localRotation() == seg.bent[i]) seg.chain[i]->SetLocalRotation(seg.unbent[i]);
        Transform* first = seg.chain.front();
        Transform* last = seg.chain.back();
        const Quaternion parentRot = first->parent()->rotation();
        // The target in the chain parent's space, against the reference look and up directions.
        const Vector3 toTarget = Quaternion::Inverse(parentRot) * (target - last->position());
        const Vector3 up = seg.referenceUpDir;
        const Vector3 look = seg.referenceLookDir;
        const Vector3 flat = Vector3::ProjectOnPlane(toTarget, up);
        // A target straight above or below has no heading, so the horizontal angle falls back to
        // 0.
        float h = flat.sqrMagnitude() > 1e-8f ? Vector3::SignedAngle(look, flat, up) : 0.0f;
        // Elevation above the level plane: a target 60 degrees from up gives v = 30, one 120
        // degrees from up gives -30.
        float v = toTarget.sqrMagnitude() > 1e-8f ? 90.0f - Vector3::Angle(up, toTarget) : 0.0f;
        // With threshold 10, multiplier 0.6 and limit 80, an angle of -50 has 40 past the
        // threshold and becomes -24; angles within the threshold become 0.
        auto shape = [&](float a) {
            const float past = std::max(0.0f, std::fabs(a) - seg.thresholdAngleDifference);
            return std::clamp(std::copysign(past, a) * seg.bendingMultiplier, -seg.maxBendingAngle,
                              seg.maxBendingAngle);
        };
        h = shape(h);
        v = shape(v);
        const float t = std::clamp(dt * seg.responsiveness, 0.0f, 1.0f);
        seg.angleH = Mathf::Lerp(seg.angleH, h, t);
        seg.angleV = Mathf::Lerp(seg.angleV, v, t);
        // Keeps the eased angle near its goal: from 0 toward h = 48 with t = 0.1 it reaches 4.8,
        // and a maxAngleDifference of 30 lifts that to 18.
        seg.angleH = std::clamp(seg.angleH, h - seg.maxAngleDifference, h + seg.maxAngleDifference);
        seg.angleV = std::clamp(seg.angleV, v - seg.maxAngleDifference, v + seg.maxAngleDifference);

        // The bend in world space: about the up axis, then up or down about the right axis.
        const Vector3 upW = parentRot * up;
        const Vector3 rightW = Vector3::Cross(upW, parentRot * look).normalized();
        // A turn by a positive angle about rightW tips the look down, so the minus makes a
        // positive angleV look up.
        const Quaternion bend = Quaternion::AngleAxis(seg.angleH * effect, upW) *
                                Quaternion::AngleAxis(-seg.angleV * effect, rightW);
        // Turning a bone carries the bones below it along, so the shares add up: with three bones
        // and a 30 degree bend each adds 10, and the last ends up turned by the full 30.
        const Quaternion share =
            Quaternion::Slerp(Quaternion::identity(), bend, 1.0f / static_cast<float>(seg.chain.size()));
        seg.unbent.clear();
        seg.bent.clear();
        for (Transform* bone : seg.chain) seg.unbent.push_back(bone->localRotation());
        for (Transform* bone : seg.chain) bone->SetRotation(share * bone->rotation());
        for (Transform* bone : seg.chain) seg.bent.push_back(bone->localRotation());
    }

    for (size_t i = 0; i < nonAffectedJoints.size(); ++i) {
        auto& j = nonAffectedJoints[i];
        if (!j.joint) continue;
        // Effect 0 gives back the world rotation from before the bend, effect 1 leaves the joint
        // as the chain carried it. A joint listed before one above it is turned again by that
        // later write.
        j.joint->SetRotation(Quaternion::Slerp(before[i], j.joint->rotation(), j.effect));
    }
}
