/*
 * Checks what the physics queries report against scenes whose distances can be worked out by hand.
 * Each test places boxes, spheres or meshes, casts or overlaps through them, and compares the
 * collider, body, point and normal with the expected ones. Two tables run one scene with many
 * parameters: one varies layer mask and trigger settings, the other the test handed to the ray,
 * with RaycastAll as the reference. The last test reads back the triangles gathered from static
 * colliders.
 */
#include "PhysicsTestSupport.h"

#include <functional>
#include <utility>

#include "platform/physics/MeshCollider.h"

namespace {

struct RayCase {
    const char* name;
    // Bit n stands for layer n, so 1 << 9 lets the ray see the wall alone.
    int mask;
    QueryTriggerInteraction triggers;
    // Written to project.json; it decides the result only when triggers is UseGlobal.
    bool projectHitsTriggers;
    const char* expected;  // first object hit, "" for a miss
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in RayCase's namespace;
// failures then show the case's name instead of raw bytes.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

// A trigger volume on layer 18 in front of a wall on layer 9; the ray goes through both.
class RayTable : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayTable, HitsAndMissesByMaskAndTriggerSetting) {
    const RayCase& c = GetParam();
    // Has to outlive the raycast: its destructor reloads an empty project, which would drop the
    // setting under test.
    ProjectFile project(std::string(R"({"queriesHitTriggers": )") +
                        (c.projectHitsTriggers ? "true" : "false") + "}");
    GameObject* volume = StaticBox("Volume", {0, 0, 5}, {2, 2, 2}, 18);
    volume->GetComponent<BoxCollider>()->isTrigger = true;
    StaticBox("Wall", {0, 0, 10}, {4, 4, 1}, 9);
    Steps(1);
    RaycastHit hit;
    const bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask, c.triggers);
    if (std::string(c.expected).empty()) {
        EXPECT_FALSE(got);
        return;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(hit.collider->gameObject().name, c.expected);
    // Half the depth in front of the centre: the volume starts at 5 - 1 = 4, the wall at 10 - 0.5
    // = 9.5. The ray starts at z = 0, so distance and point.z are the same number.
    const float front = std::string(c.expected) == "Volume" ? 4.0f : 9.5f;
    EXPECT_NEAR(hit.distance, front, 1e-3f);
    EXPECT_NEAR(hit.point.z, front, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    // Without a Rigidbody the hit names the collider's own transform; on a body it names the
    // body's, as the compound test below checks.
    EXPECT_EQ(hit.transform, &hit.collider->transform());
    EXPECT_EQ(hit.rigidbody, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, RayTable,
    ::testing::Values(
        RayCase{"AllLayersProjectOn", Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true, "Volume"},
        RayCase{"AllLayersProjectOff", Physics::AllLayers, QueryTriggerInteraction::UseGlobal, false, "Wall"},
        RayCase{"CollideOverridesProject", Physics::AllLayers, QueryTriggerInteraction::Collide, false,
                "Volume"},
        RayCase{"IgnoreOverridesProject", Physics::AllLayers, QueryTriggerInteraction::Ignore, true, "Wall"},
        RayCase{"MaskWithoutTriggerLayer", 1 << 9, QueryTriggerInteraction::Collide, true, "Wall"},
        RayCase{"MaskWithoutWallLayer", 1 << 18, QueryTriggerInteraction::Ignore, true, ""},
        RayCase{"MaskOfOtherLayers", (1 << 0) | (1 << 15), QueryTriggerInteraction::Collide, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RayMissesBeyondMaxDistanceAndIgnoresColliderItStartsIn) {
    StaticBox("Wall", {0, 0, 10}, {4, 4, 1});
    GameObject* ball = Make("Ball", {0, 0, 0});
    ball->AddComponent<SphereCollider>()->radius = 1;
    RaycastHit hit;
    // The wall's face is at 9.5, half a metre past the limit of 9. The ball around the starting
    // point must not count as a hit either.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 9));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(PhysicsTest, RayHitOnCompoundChildNamesChildAndBody) {
    Rigidbody* body = DynamicBox("Car", {0, 0, 0});
    body->isKinematic = true;
    GameObject* bumper = Make("Bumper", {0, 0, 3});
    bumper->transform().SetParent(&body->transform());
    bumper->AddComponent<BoxCollider>()->size = {2, 1, 0.5f};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
    // The collider tells which part was hit, while rigidbody and transform name the body that the
    // part belongs to. The bumper reaches from z = 2.75 to 3.25, so it is met 6.75 m from z = 10.
    EXPECT_EQ(&hit.collider->gameObject(), bumper);
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_EQ(hit.transform, &body->transform());
    EXPECT_NEAR(hit.distance, 10 - 3.25f, 1e-3f);
    // RaycastAll: both colliders of the body, nearest first.
    auto all = Physics::RaycastAll({0, 0, 10}, {0, 0, -1});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(&all[0].collider->gameObject(), bumper);
    EXPECT_EQ(all[1].collider->gameObject().name, "Car");
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-3f);
}

TEST_F(PhysicsTest, UnlimitedRayKeepsPrecisionOverLongDistances) {
    StaticBox("Far", {0, 0, 3000}, {10, 10, 1});
    RaycastHit hit;
    // The direction is far from unit length, yet the distance must come back in world units: 3000
    // - 0.5 = 2999.5, not a fraction of the direction's length.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 5e7f}, hit, 5e7f));
    EXPECT_NEAR(hit.distance, 2999.5f, 0.01f);
}

// Rays land on the face of a box wherever they meet it, however large the box (Bullet's own ray
// test of convex shapes lands centimetres off on a 600 m box and misses a 3,000 m one), also on a
// turned box and on a large box that is a body's compound child.
TEST_F(PhysicsTest, RaysLandExactlyOnBoxesOfAnySize) {
    for (float size : {200.0f, 600.0f, 3000.0f, 10000.0f}) {
        SCOPED_TRACE("size " + std::to_string(size));
        GameObject* ground = StaticBox("Ground", {0, -0.5f, 0}, {size, 1, size});
        GameObject* turned = StaticBox("Turned", {0, 99.5f, 0}, {size, 1, size});
        turned->transform().SetRotation(Quaternion::Euler(0, 30, 0));
        Rigidbody* raft = DynamicBox("Raft", {0, 300, 0}, {1, 1, 1});
        raft->isKinematic = true;
        // Placed in world space before it is parented, and expected to stay there although the
        // raft is at y = 300: its top is at 200, 0.4 m below the third ray height.
        GameObject* deck = Make("Deck", {0, 199.5f, 0});
        deck->transform().SetParent(&raft->transform());
        deck->AddComponent<BoxCollider>()->size = {size, 1, size};
        int misses = 0;
        float worst = 0;
        for (int k = 0; k < 200; ++k) {
            // Points spread over the whole face, out to its edges.
            const float x = (std::fmod(k * 0.618034f, 1.0f) - 0.5f) * size * 0.98f;
            // The fractional parts of two different multiples scatter x and z independently, the
            // same way on each run. With size 200 and k = 1, x = 0.118 x 196 = 23.1 and z = 0.255
            // x 196 = 50.0; no coordinate goes beyond 0.49 of the size.
            const float z = (std::fmod(k * 0.754878f, 1.0f) - 0.5f) * size * 0.98f;
            // Each ray starts 0.4 m above its box's top (0, 100 and 200) and is 0.8 m long, so it
            // ends inside that 1 m thick box and can't reach another one.
            const float heights[] = {0.4f, 100.4f, 200.4f};
            const char* names[] = {"Ground", "Turned", "Deck"};
            // With the shrink factor, the farthest point on the turned box is 0.49 x 1.414 x 0.7 =
            // 0.485 of the size from the centre, under the 0.5 of the inscribed circle.
            for (int i = 0; i < 3; ++i) {
                // The turned box's face is cut by its corners: stay inside its inscribed circle.
                const float shrink = i == 1 ? 0.7f : 1.0f;
                RaycastHit hit;
                if (!Physics::Raycast({x * shrink, heights[i], z * shrink}, Vector3::down(), hit, 0.8f) ||
                    hit.collider->gameObject().name != names[i]) {
                    // A hit on the wrong box counts as a miss too, and its distance stays out of
                    // worst.
                    ++misses;
                    continue;
                }
                worst = std::max(worst, std::fabs(hit.distance - 0.4f));
                EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
            }
        }
        EXPECT_EQ(misses, 0);
        EXPECT_LT(worst, 1e-4f);
        // From below, a ray meets the bottom face facing down.
        RaycastHit hit;
        // The bottom face is at y = -1, so a ray from y = -3 meets it after 2 m.
        ASSERT_TRUE(Physics::Raycast({1, -3, 2}, Vector3::up(), hit, 5));
        EXPECT_NEAR(hit.distance, 2, 1e-4f);
        EXPECT_NEAR(hit.normal.y, -1, 1e-5f);
        // The next size builds boxes with the same names in the same places, so these have to be
        // gone first or one of them could answer its rays.
        for (GameObject* go : {ground, turned, &raft->gameObject()}) Object::Destroy(go);
        Steps(1);
    }
}

// A ray with a test of its own finds the nearest hit the test takes, looking through the others:
// the first hit of RaycastAll the test takes. Along the ray: a trigger volume, a kinematic body of
// two boxes, a ball (Bullet's own convex test) and a wall, met from either end.
struct TakenHitCase {
    const char* name;
    // Returns true to accept a hit; a refused one must not stop the ray.
    std::function<bool(const RaycastHit&)> take;
};
void PrintTo(const TakenHitCase& c, std::ostream* os) { *os << c.name; }
class TakenHitTable : public PhysicsTest, public ::testing::WithParamInterface<TakenHitCase> {};

TEST_P(TakenHitTable, IsRaycastAllsFirstTakenHit) {
    // Along z the surfaces are: volume 2.5 to 3.5, car 5 to 7, bumper 7 to 7.5, ball 9.25 to
    // 10.75, wall 13.5 to 14.5. The bumper touches the car's back face, so from z = 0 it is
    // entered just where the car ends.
    StaticBox("Volume", {0, 0, 3}, {2, 2, 1}, 18)->GetComponent<BoxCollider>()->isTrigger = true;
    Rigidbody* car = DynamicBox("Car", {0, 0, 6}, {2, 1, 2});
    car->isKinematic = true;
    GameObject* bumper = Make("Bumper", {0, 0, 7.25f});
    bumper->transform().SetParent(&car->transform());
    bumper->AddComponent<BoxCollider>()->size = {2, 1, 0.5f};
    Make("Ball", {0, 0, 10})->AddComponent<SphereCollider>()->radius = 0.75f;
    StaticBox("Wall", {0, 0, 14}, {4, 4, 1});
    Steps(1);
    const auto& take = GetParam().take;
    // The reverse ray turns the order round: the wall comes first at 20 - 14.5 = 5.5 and the
    // volume last at 20 - 3.5 = 16.5.
    for (const auto& [from, dir] :
         {std::pair<Vector3, Vector3>{{0, 0, 0}, {0, 0, 1}}, {{0, 0, 20}, {0, 0, -1}}}) {
        SCOPED_TRACE("from z " + std::to_string(from.z));
        const std::vector<RaycastHit> all =
            Physics::RaycastAll(from, dir, 30, Physics::AllLayers, QueryTriggerInteraction::Collide);
        // One hit for each of the five colliders; if one were missing, the reference itself would
        // be wrong.
        ASSERT_EQ(all.size(), 5u);
        // Points into all, so it is valid only within this pass of the loop. It stays null when
        // the test refuses everything, and the raycast must then report a miss.
        const RaycastHit* want = nullptr;
        for (const RaycastHit& h : all)
            if (take(h)) {
                want = &h;
                break;
            }
        RaycastHit got;
        const bool hit =
            Physics::Raycast(from, dir, got, 30, Physics::AllLayers, QueryTriggerInteraction::Collide, take);
        ASSERT_EQ(hit, want != nullptr);
        if (!want) continue;
        EXPECT_EQ(got.collider, want->collider) << got.collider->gameObject().name;
        EXPECT_EQ(got.rigidbody, want->rigidbody);
        EXPECT_EQ(got.transform, want->transform);
        EXPECT_NEAR(got.distance, want->distance, 1e-4f);
        EXPECT_TRUE((got.point - want->point).magnitude() < 1e-4f);
        EXPECT_TRUE((got.normal - want->normal).magnitude() < 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TakenHitTable,
    ::testing::Values(
        TakenHitCase{"Everything", [](const RaycastHit&) { return true; }},
        TakenHitCase{"NoTriggers", [](const RaycastHit& h) { return !h.collider->isTrigger; }},
        TakenHitCase{"NotTheCar",
                     [](const RaycastHit& h) {
                         // h.transform is the body's, so this refuses the bumper along with the
                         // car. From z = 0 the ball is the first hit taken, from z = 20 the wall.
                         return !h.collider->isTrigger && h.transform->gameObject().name != "Car";
                     }},
        TakenHitCase{"OnlyTheBumper",
                     [](const RaycastHit& h) { return h.collider->gameObject().name == "Bumper"; }},
        TakenHitCase{"OnlyTheWall",
                     [](const RaycastHit& h) { return h.collider->gameObject().name == "Wall"; }},
        TakenHitCase{"Nothing", [](const RaycastHit&) { return false; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SphereCastAndOverlapSphereFindTheRightColliders) {
    StaticBox("Near", {3, 0, 0}, {1, 1, 1});
    StaticBox("Far", {8, 0, 0}, {1, 1, 1}, 16);
    GameObject* volume = StaticBox("Volume", {0, 0, 3}, {1, 1, 1});
    volume->GetComponent<BoxCollider>()->isTrigger = true;
    RaycastHit hit;
    // A ray along y = 0.8 misses the boxes; a sphere of radius 0.5 along it does not.
    EXPECT_FALSE(Physics::Raycast({0, 0.8f, 0}, {1, 0, 0}, hit));
    // The box tops are at y = 0.5: the ray passes 0.3 m above them, but the sphere reaches down to
    // 0.8 - 0.5 = 0.3. It meets the box's upper edge, hence a hit point near y = 0.5.
    ASSERT_TRUE(Physics::SphereCast({0, 0.8f, 0}, 0.5f, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Near");
    EXPECT_NEAR(hit.point.y, 0.5f, 0.05f);

    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> n;
        for (auto* c : cs) n.push_back(c->gameObject().name);
        // Sorted so that the comparison doesn't depend on the order in which the query returns
        // colliders.
        std::sort(n.begin(), n.end());
        return n;
    };
    // Near and Volume both begin 2.5 m from the origin, within 2.8; Far begins at 7.5.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.8f)), (std::vector<std::string>{"Near", "Volume"}));
    EXPECT_EQ(
        names(Physics::OverlapSphere({0, 0, 0}, 2.8f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
        (std::vector<std::string>{"Near"}));
    // A radius of 9 reaches all three boxes, so the mask alone leaves Near and Volume out.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 9, 1 << 16)), (std::vector<std::string>{"Far"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, -5}, 1).empty());
}

TEST_F(PhysicsTest, StaticTrianglesCoverBoxesAndMeshesButNotBodiesOrTriggers) {
    StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* plane = Make("Plane", {0, 5, 0});
    plane->AddComponent<MeshCollider>()->mesh = "Plane";
    DynamicBox("Crate", {0, 2, 0});
    StaticBox("Zone", {0, 0, 0}, {1, 1, 1})->GetComponent<BoxCollider>()->isTrigger = true;
    std::vector<Vector3> verts;
    std::vector<int> tris;
    Physics::CollectStaticTriangles(verts, tris);
    // 12 triangles for the floor box and 2 for the plane, with three indices each. The crate has a
    // body and the zone is a trigger, so neither adds any.
    ASSERT_EQ(tris.size(), (12u + 2u) * 3u);
    // Every triangle faces outward: the floor's top faces up at y = 0.
    int up = 0;
    for (size_t t = 0; t < tris.size(); t += 3) {
        const Vector3 a = verts[tris[t]], b = verts[tris[t + 1]], c = verts[tris[t + 2]];
        // The winding gives the facing: a triangle listed the other way round would have its
        // normal flipped and fail the count below.
        const Vector3 n = Vector3::Cross(b - a, c - a).normalized();
        if (n.y > 0.99f) {
            ++up;
            EXPECT_TRUE(std::fabs(a.y) < 1e-4f || std::fabs(a.y - 5) < 1e-4f);
        }
    }
    // Two triangles from the floor's top at y = 0 and two from the plane at y = 5.
    EXPECT_EQ(up, 4);
}

}  // namespace
