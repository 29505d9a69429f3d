/*
 * Checks how a look controller turns a two-joint chain, spine and head, toward a point in space.
 * The fixture builds the chain and one segment with easing practically off, so that two frames are
 * enough to reach the final pose. Tests then set a target relative to the head, run the frames and
 * measure the joints' angles from +z. Targets 10 m aside and 10 m ahead make a 45 degree turn, the
 * figure the yaw expectations start from.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/packages/HeadLookController.h"

namespace {

// A root with a spine 1 m up and a head 0.5 m above the spine, looking along +z.
class HeadLookTest : public ::testing::Test {
protected:
    HeadLookTest() {
        root = GameObject::Create("Hero");
        spine = &GameObject::Create("Spine")->transform();
        spine->SetParent(&root->transform());
        spine->SetLocalPosition({0, 1, 0});
        head = &GameObject::Create("Head")->transform();
        head->SetParent(spine);
        head->SetLocalPosition({0, 0.5f, 0});
        look = root->AddComponent<HeadLookController>();
        BendingSegment seg;
        seg.firstTransform = spine;
        seg.lastTransform = head;
        seg.bendingMultiplier = 1;
        seg.responsiveness = 1000;  // no easing
        seg.maxAngleDifference = 180;
        look->segments.push_back(seg);
    }
    EngineScope scope;
    GameObject* root;
    Transform* spine;
    Transform* head;
    HeadLookController* look;
};

TEST_F(HeadLookTest, BendsHeadAndSpineTowardTheTarget) {
    look->target = head->position() + Vector3(10, 0, 10);
    scope.Frames(2);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), head->forward(), Vector3::up()), 45, 0.5f);
    // The two joints of the segment share the turn equally: the spine takes 22.5 degrees and the
    // head, as its child, adds the rest.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), spine->forward(), Vector3::up()), 22.5f, 0.5f);
    // Looking up, limited by maxBendingAngle.
    look->segments[0].maxBendingAngle = 30;
    // As far up as ahead asks for 45 degrees, which the limit cuts to 30; the forward y is then
    // sin 30 = 0.5.
    look->target = head->position() + Vector3(0, 10, 10);
    scope.Frames(2);
    EXPECT_NEAR(Vector3::Angle(head->forward(), Vector3::forward()), 30, 0.5f);
    EXPECT_GT(head->forward().y, 0.4f);
}

TEST_F(HeadLookTest, ThresholdAndEffectScaleTheBend) {
    look->segments[0].thresholdAngleDifference = 15;
    look->effect = 0.5f;
    look->target = head->position() + Vector3(10, 0, 10);
    scope.Frames(2);
    // The threshold is taken off the angle first and the effect scales what is left: 30 * 0.5 = 15
    // degrees.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), head->forward(), Vector3::up()), (45 - 15) * 0.5f,
                0.5f);
}

TEST_F(HeadLookTest, NonAffectedJointsKeepTheirShareOfThePose) {
    // An arm on the spine, half held back.
    Transform* arm = &GameObject::Create("Arm")->transform();
    arm->SetParent(spine);
    arm->SetLocalPosition({0.3f, 0.3f, 0});
    look->nonAffectedJoints.push_back({arm, 0.5f});
    look->target = head->position() + Vector3(10, 0, 10);
    scope.Frames(2);
    // The spine turned 22.5 degrees; the arm follows only half of that.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), spine->forward(), Vector3::up()), 22.5f, 0.5f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), arm->forward(), Vector3::up()), 11.25f, 0.5f);
}

TEST_F(HeadLookTest, DisabledControllerLeavesThePose) {
    // Switched off before the first frame, so no bend has been applied yet and the rotations must
    // still be exactly identity.
    look->SetEnabled(false);
    look->target = head->position() + Vector3(10, 0, 10);
    scope.Frames(3);
    EXPECT_EQ(head->rotation(), Quaternion::identity());
    EXPECT_EQ(spine->rotation(), Quaternion::identity());
}

}  // namespace
