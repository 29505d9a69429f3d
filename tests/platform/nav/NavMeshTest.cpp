// Navmesh build from scene geometry and the queries on it.
#include <gtest/gtest.h>

#include "NavTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

using nlohmann::json;

namespace {

// Each test gets a new fixture, so each one builds the floor mesh afresh and installs it as the
// mesh the static NavMesh queries use. The scope is a member, so it is already constructed when
// SetUp installs the mesh.
struct FloorFixture : ::testing::Test {
    EngineScope scope;
    void SetUp() override { NavMesh::SetNavMeshData(BuildScene(FloorScene())); }
};

TEST_F(FloorFixture, SamplePositionFindsTheSurfaceBelowAPoint) {
    NavMeshHit hit;
    // The point is 1 m above the floor's top at y = 0, so the height difference alone gives a
    // distance near 1, inside the limit of 2.
    ASSERT_TRUE(NavMesh::SamplePosition({3, 1.0f, -4}, hit, 2.0f, 1));
    EXPECT_NEAR(hit.position.x, 3, 0.01f);
    EXPECT_NEAR(hit.position.z, -4, 0.01f);
    EXPECT_NEAR(hit.position.y, 0, 0.3f);
    EXPECT_NEAR(hit.distance, 1.0f, 0.3f);
    // Masks hold one bit per area. The floor has no modifier, so it stays in area 0, whose bit is
    // 1.
    EXPECT_EQ(hit.mask, 1);
}

TEST_F(FloorFixture, SamplePositionOutsideTheMeshSnapsToTheEdge) {
    // The walkable edge lies an agent radius inside the floor's edge at x = 20.
    NavMeshHit hit;
    // The walkable edge near x = 19.5 is about 2.5 m from this point, so the limit of 4 reaches
    // it. A limit under that gap would find nothing.
    ASSERT_TRUE(NavMesh::SamplePosition({22, 0, 0}, hit, 4.0f, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, 19.5f, 0.3f);
    EXPECT_NEAR(hit.position.z, 0, 0.01f);
}

TEST_F(FloorFixture, SamplePositionBeyondTheDistanceFindsNothing) {
    NavMeshHit hit;
    // A recognisable position goes in first, to show that a failed query clears the hit flag but
    // leaves the caller's position as it was.
    hit.position = {7, 7, 7};
    // The nearest walkable point is near x = 19.5, over 10 m away and so beyond the limit of 5.
    EXPECT_FALSE(NavMesh::SamplePosition({30, 0, 0}, hit, 5.0f, 1));
    EXPECT_FALSE(hit.hit);
    EXPECT_EQ(hit.position, Vector3(7, 7, 7));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 10, 0}, hit, 5.0f, 1));      // straight above, too high
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5.0f, 1 << 3));  // the wrong area
}

TEST_F(FloorFixture, CalculatePathAcrossOpenFloorIsStraight) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {10, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Two corners mean just the start and the end. Any corner between them would be a needless
    // bend on open floor.
    ASSERT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(path.length(), std::sqrt(20.f * 20 + 25), 0.1f);
}

TEST(NavMeshBuild, WallsCutTheMeshAndPathsGoAround) {
    EngineScope scope;
    json scene = FloorScene();
    // A wall across x = 0 from z = -20 to z = 14 leaves a gap at the +z end.
    scene["objects"].push_back(BoxObject("wall", {0, 1.5f, -3}, {1, 3, 34}));
    NavMesh::SetNavMeshData(BuildScene(scene));
    NavMeshHit hit;
    // The wall's face is 0.5 m from its middle and the agent radius adds about as much, so the
    // nearest walkable point is some 1 m away, outside the 0.5 m search.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, 1));  // inside the wall
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_GT(path.corners.size(), 2u);
    // The straight line is 10 m. Going round means about 15 m up to the wall's end near z = 14.5,
    // 2 m across and 15 m back, some 32 m in total.
    EXPECT_GT(path.length(), 30.0f);  // around the end of the wall
    NavMeshHit edge;
    // Raycast returns true when something blocks the line. It stops where the walkable surface
    // ends, an agent radius before the wall's face at x = -0.5, hence -1.
    EXPECT_TRUE(NavMesh::Raycast({-5, 0, 0}, {5, 0, 0}, edge, NavMesh::AllAreas));
    EXPECT_NEAR(edge.position.x, -1.0f, 0.3f);
}

TEST(NavMeshBuild, HierarchyTransformsModifiersAndBodiesShapeTheInput) {
    EngineScope scope;
    // Neighbouring boxes are 20 m wide with centres 50 m apart, so a search of 1 m around one
    // centre can only find that object's own surface. The extra argument of BoxObject replaces
    // whole keys, so an object that passes its own components has to list its BoxCollider again.
    json scene = {
        {"objects",
         json::array(
             {// A scaled parent: its child's 1 x 1 box becomes 20 x 20 at (50, 0, 0).
              {{"id", "root"}, {"transform", {{"position", {50, 0, 0}}, {"scale", {20, 1, 20}}}}},
              BoxObject("platform", {0, -0.5f, 0}, {1, 1, 1}, {{"parent", "root"}}),
              // Left out: a moving body, an ignored object, a trigger; an inactive object counts.
              BoxObject("crate", {0, -0.5f, 50}, {20, 1, 20},
                        {{"components", json::array({{{"type", "BoxCollider"}, {"size", {20, 1, 20}}},
                                                     {{"type", "Rigidbody"}}})}}),
              BoxObject("off", {0, -0.5f, -50}, {20, 1, 20}, {{"active", false}}),
              BoxObject(
                  "trigger", {50, -0.5f, 50}, {20, 1, 20},
                  {{"components",
                    json::array({{{"type", "BoxCollider"}, {"size", {20, 1, 20}}, {"isTrigger", true}}})}}),
              BoxObject(
                  "ignored", {-50, -0.5f, 0}, {20, 1, 20},
                  {{"components", json::array({{{"type", "BoxCollider"}, {"size", {20, 1, 20}}},
                                               {{"type", "NavMeshModifier"}, {"ignoreFromBuild", true}}})}}),
              BoxObject(
                  "road", {0, -0.5f, 0}, {20, 1, 20},
                  {{"components",
                    json::array({{{"type", "BoxCollider"}, {"size", {20, 1, 20}}},
                                 {{"type", "NavMeshModifier"}, {"overrideArea", true}, {"area", 3}}})}}),
              // No collider: the renderer's plane (10 x 10) counts.
              {{"id", "lawn"},
               {"transform", {{"position", {0, 0, -100}}}},
               {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", "Plane"}}})}}})}};
    NavMesh::SetNavMeshData(BuildScene(scene));
    NavMeshHit hit;
    // This point is 5 m off the platform's centre on both axes. It lies on the box only if the
    // parent's scale of 20 was applied; unscaled, the box would end at x = 50.5.
    EXPECT_TRUE(NavMesh::SamplePosition({55, 0, 5}, hit, 0.5f, 1));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 50}, hit, 1, NavMesh::AllAreas));
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, -50}, hit, 1, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::SamplePosition({50, 0, 50}, hit, 1, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::SamplePosition({-50, 0, 0}, hit, 1, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1, 1));  // walkable only
    // The same point as in the check before, now asked for area 3, whose bit is 1 << 3. The road's
    // surface therefore exists and was missed only because of its area.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1, 1 << 3));
    EXPECT_EQ(hit.mask, 1 << 3);
    EXPECT_TRUE(NavMesh::SamplePosition({2, 0, -102}, hit, 0.5f, 1));
}

TEST(NavMeshBuild, SteepSlopesAreNotWalkable) {
    EngineScope scope;
    // The transform passed as extra replaces the one BoxObject made, so the position is repeated
    // beside the rotation. The slopes of 20 and 60 degrees lie well on either side of the default
    // limit, whose exact value is not tested here.
    json scene = {
        {"objects",
         json::array({BoxObject("gentle", {0, 0, 0}, {20, 1, 20},
                                {{"transform", {{"position", {0, 0, 0}}, {"rotation", {20, 0, 0}}}}}),
                      BoxObject("steep", {40, 0, 0}, {20, 1, 20},
                                {{"transform", {{"position", {40, 0, 0}}, {"rotation", {60, 0, 0}}}}})})}};
    NavMesh::SetNavMeshData(BuildScene(scene));
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0.5f, 0}, hit, 1.0f, 1));
    // The tilted box's upper face passes about 0.5 m above this point, within the 1 m search, so
    // the miss comes from the slope and not from the distance.
    EXPECT_FALSE(NavMesh::SamplePosition({40, 0.5f, 0}, hit, 1.0f, 1));
}

TEST(NavMeshData, SerializesAndReadsBackTheSameMesh) {
    auto d = BuildScene(FloorScene());
    ASSERT_NE(d, nullptr);
    auto bytes = d->Serialize();
    auto back = NavMeshData::Deserialize(bytes);
    ASSERT_NE(back, nullptr);
    // Comparing the bytes of a second serialization covers everything the format stores, without
    // comparing the meshes field by field.
    EXPECT_EQ(back->Serialize(), bytes);
    EXPECT_EQ(back->polygonCount(), d->polygonCount());
    // With its last three bytes cut off, the data must be refused as a whole with null, not read
    // as a partial mesh.
    bytes.resize(bytes.size() - 3);
    EXPECT_EQ(NavMeshData::Deserialize(bytes), nullptr);
    // Builds are repeatable, whatever the thread timing.
    EXPECT_EQ(BuildScene(FloorScene())->Serialize(), d->Serialize());
}

TEST(NavMeshBuild, LiveStaticCollidersMakeTheMeshOfACodeMadeScene) {
    EngineScope scope;
    auto* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {30, 1, 30};
    auto* crate = GameObject::Create("Crate");  // a moving body is not ground
    crate->transform().SetPosition({60, -0.5f, 0});
    crate->AddComponent<BoxCollider>()->size = {30, 1, 30};
    // Even a kinematic body keeps its collider out of the mesh: having a Rigidbody is what counts,
    // not whether physics moves it.
    crate->AddComponent<Rigidbody>()->isKinematic = true;
    scope.Frames(1);
    // The build also installs its result, since the queries below find the ground without a call
    // to SetNavMeshData.
    ASSERT_NE(NavMesh::BuildFromStaticColliders(), nullptr);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({5, 0.5f, 5}, hit, 1, 1));
    EXPECT_FALSE(NavMesh::SamplePosition({60, 0.5f, 0}, hit, 1, NavMesh::AllAreas));
}

TEST(NavMeshQueries, WithoutAMeshNothingIsFound) {
    EngineScope scope;
    NavMesh::SetNavMeshData(nullptr);
    NavMeshHit hit;
    // The search range of 100 rules out distance as the reason for the miss. With no mesh
    // installed the queries return false.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 100, NavMesh::AllAreas));
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, NavMesh::AllAreas, path));
}

}  // namespace
