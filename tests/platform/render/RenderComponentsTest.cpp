// Render components without GL: primitives, particles, lines, materials from data.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "support/ExpectErrors.h"

// Plane is flat in y and Quad is flat in z, so one of their sizes is 0. The tolerance allows for
// round shapes built from flat faces. The null check is an ASSERT because the mesh is dereferenced
// right after it.
TEST(Primitives, HaveTheirUsualSizes) {
    struct Case {
        const char* name;
        Vector3 size;
    } cases[] = {{"Cube", {1, 1, 1}},     {"Sphere", {1, 1, 1}},  {"Capsule", {1, 2, 1}},
                 {"Cylinder", {1, 2, 1}}, {"Plane", {10, 0, 10}}, {"Quad", {1, 1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh* m = Mesh::Primitive(c.name);
        ASSERT_NE(m, nullptr);
        const Vector3 s = m->bounds().size();
        EXPECT_NEAR(s.x, c.size.x, 0.01f);
        EXPECT_NEAR(s.y, c.size.y, 0.01f);
        EXPECT_NEAR(s.z, c.size.z, 0.01f);
        // Indices come in threes, one triangle each, and every vertex has its own normal.
        EXPECT_EQ(m->triangles.size() % 3, 0u);
        EXPECT_EQ(m->normals.size(), m->vertices.size());
    }
    EXPECT_EQ(Mesh::Primitive("Teapot"), nullptr);
}

TEST(Primitives, CubeTrianglesWindClockwiseSeenFromOutside) {
    // Left-handed: for a clockwise triangle seen from the front, (b - a) x (c - a) points outward.
    Mesh* m = Mesh::Primitive("Cube");
    for (size_t i = 0; i < m->triangles.size(); i += 3) {
        const Vector3 a = m->vertices[m->triangles[i]], b = m->vertices[m->triangles[i + 1]],
                      c = m->vertices[m->triangles[i + 2]];
        const Vector3 n = Vector3::Cross(b - a, c - a);
        // The triangle's centroid serves as the outward direction, which works because the cube is
        // centred on the origin. On the face at x = 0.5 the centroid has x = 0.5, so a normal
        // along +x gives a positive product and a flipped one a negative.
        EXPECT_GT(Vector3::Dot(n, (a + b + c) / 3.0f), 0) << "triangle " << i / 3;
    }
}

TEST(MeshRendererData, UnknownMeshIsReportedOnce) {
    ExpectErrors expected{"unknown mesh 'Teapot'"};
    EngineScope scope;
    LogCapture log;
    auto* r = GameObject::Create("Thing")->AddComponent<MeshRenderer>();
    r->mesh = "Teapot";
    EXPECT_EQ(r->GetMesh(), nullptr);
    // The second lookup of the same bad name must return null again without adding to the log.
    EXPECT_EQ(r->GetMesh(), nullptr);
    EXPECT_EQ(log.Count("unknown mesh 'Teapot'"), 1);
    r->mesh = "Sphere";
    // A failed lookup does not stick: a new name is resolved afresh, to the same shared mesh that
    // Mesh::Primitive returns.
    EXPECT_EQ(r->GetMesh(), Mesh::Primitive("Sphere"));
}

TEST(Particles, BurstRateLifetimeAndStop) {
    EngineScope scope;
    auto* go = GameObject::Create("Sparks");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 10;
    ps->startLifetime = 1;
    ps->bursts = {{0, 25}};
    ps->Stop(true);  // it started on Awake, before these fields were set
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 25) << "a burst at time 0 goes out on Play";
    ps->Simulate(0.5f);
    // 25 from the burst plus 10 * 0.5 = 5 from the rate.
    EXPECT_EQ(ps->particleCount(), 30) << "plus 10 a second for half a second";
    ps->Simulate(0.6f);
    // At 1.1 seconds the 25 burst particles are past their 1 second lifetime, and 10 * 1.1 = 11
    // have come from the rate.
    EXPECT_EQ(ps->particleCount(), 11) << "the burst died after its lifetime";
    ps->Stop();
    // Longer than the lifetime, so even the youngest particle is gone, and a stopped system adds
    // no new ones.
    ps->Simulate(1.1f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST(Particles, ConeAndSpeedShapeTheVelocity) {
    EngineScope scope;
    auto* go = GameObject::Create("Jet");
    go->transform().SetRotation(Quaternion::Euler(-90, 0, 0));  // forward is up
    auto* ps = go->AddComponent<ParticleSystem>();
    // Clears what the system started on Awake, so that the loop sees particles from Emit with the
    // settings below.
    ps->Stop(true);
    ps->coneAngle = 10;
    ps->startSpeed = 4;
    ps->Emit(50);
    for (const auto& p : ps->particles()) {
        EXPECT_NEAR(p.velocity.magnitude(), 4, 1e-3f);
        // The speed is 4, so y / 4 is the cosine of the angle to the upward axis. A cone of 10
        // degrees is checked against 10.5 to leave room for rounding.
        EXPECT_GT(p.velocity.y / 4, std::cos(10.5f * 3.14159265f / 180));
    }
}

TEST(Lines, LocalPointsFollowTheTransformAndLoopCloses) {
    ExpectErrors expected{"SetPosition index 7 is outside"};
    EngineScope scope;
    auto* go = GameObject::Create("Rope");
    go->transform().SetPosition({1, 0, 0});
    auto* line = go->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->loop = true;
    line->positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    const auto pts = line->WorldPoints();
    // Three positions plus the first one repeated to close the loop. This is an ASSERT because
    // pts[3] is read below.
    ASSERT_EQ(pts.size(), 4u);
    // The local point (0, 1, 0) moved by the object's position (1, 0, 0).
    EXPECT_EQ(pts[1], Vector3(1, 1, 0));
    EXPECT_EQ(pts[3], pts[0]);
    LogCapture log;
    // Only indices 0 to 2 exist; setting another one logs a single error.
    line->SetPosition(7, {0, 0, 0});
    EXPECT_EQ(log.ErrorCount(), 1);
}
