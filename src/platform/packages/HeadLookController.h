#pragma once
// Turns a character's head and spine toward a point after the animation has posed them.
//
// Each segment is a chain of bones from firstTransform down to lastTransform. The look direction
// (rootNode's headLookVector, taken at start in the chain parent's space) is bent toward `target`:
// the horizontal and vertical angles past thresholdAngleDifference, times bendingMultiplier,
// limited to maxBendingAngle, eased at `responsiveness` per second, and spread evenly over the
// chain's bones. Bones listed in nonAffectedJoints (arms on the spine) keep their pose by the share
// 1 - effect. `effect` scales the whole bend; a disabled controller leaves the pose alone. A bone
// that nothing posed since the last frame (no animation on it) is unbent first, so bends do not add up.
#include <vector>

#include "platform/core/Engine.h"

struct BendingSegment {
    Ref<Transform> firstTransform;
    Ref<Transform> lastTransform;
    float thresholdAngleDifference = 0;
    float bendingMultiplier = 0.6f;
    float maxAngleDifference = 30;  // the bend may lag the target by at most this much
    float maxBendingAngle = 80;
    float responsiveness = 5;
    void VisitFields(FieldVisitor& f) {
        f("firstTransform", firstTransform);
        f("lastTransform", lastTransform);
        f("thresholdAngleDifference", thresholdAngleDifference);
        f("bendingMultiplier", bendingMultiplier);
        f("maxAngleDifference", maxAngleDifference);
        f("maxBendingAngle", maxBendingAngle);
        f("responsiveness", responsiveness);
    }

    // Run time.
    float angleH = 0, angleV = 0;
    Vector3 referenceLookDir, referenceUpDir;
    std::vector<Transform*> chain;         // first to last
    std::vector<Quaternion> unbent, bent;  // local rotations before and after last frame's bend
};

struct NonAffectedJoints {
    Ref<Transform> joint;
    float effect = 0;
    void VisitFields(FieldVisitor& f) {
        f("joint", joint);
        f("effect", effect);
    }
};

class HeadLookController : public Behaviour {
    GP_OBJECT(HeadLookController, Behaviour)
public:
    Ref<Transform> rootNode;
    std::vector<BendingSegment> segments;
    std::vector<NonAffectedJoints> nonAffectedJoints;
    Vector3 headLookVector = Vector3::forward();
    Vector3 headUpVector = Vector3::up();
    Vector3 target;
    float effect = 1;
    bool overrideAnimation = false;  // restore the start pose first (bones no animation drives)

    void VisitFields(FieldVisitor& f) override;
    void Start() override;
    void LateUpdate() override;

private:
    struct Saved {
        Transform* bone;
        Quaternion localRotation;
    };
    std::vector<Saved> startPose_;
    bool ready_ = false;
};
