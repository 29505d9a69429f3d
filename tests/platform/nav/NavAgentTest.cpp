// Agents on one crowd per scene: reaching destinations, stopping distance, the path state,
// crossing crowds, obstacles, and the object following the agent.
#include <gtest/gtest.h>

#include <cmath>

#include "NavTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavSystem.h"
#include "platform/nav/NavWorld.h"
#include "support/ExpectErrors.h"

namespace {

// Runs agents on a small baked floor and checks what their public state and their objects'
// transforms show after simulated time. SetUp installs the mesh before the test body, Spawn places
// an object and then gives it an agent, and Run advances the engine in steps of a thirtieth of a
// second. Setting a destination just files a request; the search and the walking happen in later
// frames, so tests run frames before they look at movement. Other tests add obstacles, which
// either stand in the crowd or cut the mesh, and read the crowd's counters.
struct AgentFixture : ::testing::Test {
    // Built with the fixture, so it exists before SetUp installs the mesh. gtest makes a new
    // fixture for each test, so each one starts with its own scope.
    EngineScope scope;
    void SetUp() override { NavMesh::SetNavMeshData(BuildScene(FloorScene())); }
    // The object is moved before the agent is added, because tests ask isOnNavMesh straight after
    // Spawn, with no frame in between. The agent must find its starting place at that point.
    NavMeshAgent* Spawn(const std::string& name, Vector3 at) {
        auto* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    void Run(float seconds) { scope.Seconds(seconds, 1.0f / 30.0f); }
};

TEST_F(AgentFixture, ReachesItsDestinationAndStopsAtTheStoppingDistance) {
    auto* a = Spawn("Walker", {-10, 0, 0});
    ASSERT_TRUE(a->isOnNavMesh());
    // Infinity stands for an unknown distance, both without a path and while one is still being
    // searched. A test such as remainingDistance() < 0.5 therefore cannot take an agent that has
    // not started for one that has arrived.
    EXPECT_EQ(a->remainingDistance(), Mathf::Infinity);  // no path yet
    a->stoppingDistance = 2;
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    EXPECT_TRUE(a->hasPath());
    EXPECT_TRUE(a->pathPending());  // searched in the next crowd step
    EXPECT_EQ(a->remainingDistance(), Mathf::Infinity);
    Run(0.5f);
    EXPECT_FALSE(a->pathPending());
    // The floor is open, so the path is a straight line of 20 and what remains is 20 less the
    // distance walked.
    EXPECT_NEAR(a->remainingDistance(), 20 - Vector3::Distance(a->transform().position(), {-10, 0, 0}), 0.2f);
    EXPECT_GT(a->velocity().magnitude(), 1.0f);
    EXPECT_NEAR(a->desiredVelocity().magnitude(), a->speed, 0.5f);
    Run(10);
    float left = a->remainingDistance();
    EXPECT_LE(left, 2.0f);
    // With a stopping distance of 2 the agent must end between 1 and 2 units short. The lower
    // bound shows that it braked for that distance and did not coast on to the destination.
    EXPECT_GT(left, 1.0f);  // it stopped there, not at the end
    EXPECT_TRUE(a->hasPath());
    EXPECT_LT(a->velocity().magnitude(), 0.05f);
    // Ties the reported distance to the object: with 1.5 left, x must be about 8.5.
    EXPECT_NEAR(a->transform().position().x, 10 - left, 0.05f);
    // Facing where it went.
    EXPECT_GT(Vector3::Dot(a->transform().forward(), Vector3::right()), 0.95f);
}

TEST_F(AgentFixture, ResetPathForgetsTheDestination) {
    auto* a = Spawn("Walker", {0, 0, 0});
    a->SetDestination({0, 0, 15});
    Run(0.5f);
    a->ResetPath();
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), Mathf::Infinity);
    Vector3 at = a->transform().position();
    Run(2);
    // The agent still has speed when the path is dropped, so up to one unit of braking distance is
    // allowed.
    EXPECT_LT(Vector3::Distance(a->transform().position(), at), 1.0f);  // brakes, goes nowhere
}

TEST_F(AgentFixture, IsStoppedHaltsAndResumes) {
    auto* a = Spawn("Walker", {0, 0, -10});
    a->SetDestination({0, 0, 10});
    Run(0.5f);
    a->isStopped = true;
    // Time to brake; the position is taken afterwards, so the next second measures standing still
    // and not slowing down.
    Run(1.5f);
    Vector3 held = a->transform().position();
    Run(1);
    EXPECT_LT(Vector3::Distance(a->transform().position(), held), 0.05f);
    // Unlike ResetPath, isStopped keeps the path, so clearing the flag is enough to walk on with
    // no new SetDestination.
    EXPECT_TRUE(a->hasPath());
    a->isStopped = false;
    Run(10);
    EXPECT_NEAR(a->transform().position().z, 10, 0.2f);
}

TEST_F(AgentFixture, WarpMovesAndUnreachablePointsAreRefused) {
    auto* a = Spawn("Walker", {0, 0, 0});
    EXPECT_TRUE(a->Warp({5, 0, 5}));
    EXPECT_NEAR(a->transform().position().x, 5, 0.01f);
    EXPECT_FALSE(a->Warp({100, 0, 100}));
    EXPECT_FALSE(a->SetDestination({100, 0, 100}));
    // A refused destination leaves no path behind, not even a pending one.
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), Mathf::Infinity);
}

TEST_F(AgentFixture, WithoutUpdatePositionTheObjectStays) {
    auto* a = Spawn("Walker", {0, 0, 0});
    a->updatePosition = false;
    a->SetDestination({10, 0, 0});
    Run(1);
    EXPECT_EQ(a->transform().position(), Vector3(0, 0, 0));
    // The agent goes on walking in the simulation and nextPosition reports where it is, while the
    // object is left for other code to move.
    EXPECT_GT(a->nextPosition().x, 1.0f);
}

TEST_F(AgentFixture, MovingTheObjectTeleportsTheAgent) {
    auto* a = Spawn("Walker", {0, 0, 0});
    a->SetDestination({0, 0, 10});
    Run(0.2f);
    a->transform().SetPosition({-10, 0, 0});
    Run(0.1f);
    // The jump is far too long to have been walked in 0.1 seconds, so the agent must have taken
    // over the object's new position.
    EXPECT_LT(Vector3::Distance(a->nextPosition(), {-10, 0, 0}), 0.5f);
    Run(10);
    EXPECT_LT(Vector3::Distance(a->transform().position(), {0, 0, 10}), 0.3f);  // went on to its destination
}

// A short shove of the object (physics pushing a walker) carries the agent along with its path and its
// speed; it does not start again from a standstill.
TEST_F(AgentFixture, AShortShoveKeepsThePathAndTheSpeed) {
    auto* a = Spawn("Walker", {-10, 0, 0});
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    Run(1);
    const float speed = a->velocity().magnitude();
    ASSERT_GT(speed, 2.0f);
    // The walk runs along x and the shove along z, so the sideways offset checked below comes from
    // the shove and not from walking.
    const Vector3 shoved = a->transform().position() + Vector3(0, 0, 0.4f);
    a->transform().SetPosition(shoved);
    scope.Frames(1, 1.0f / 30.0f);
    EXPECT_LT(std::fabs(a->nextPosition().z - shoved.z), 0.2f);
    EXPECT_GT(a->velocity().magnitude(), 0.8f * speed);
    // No new search is pending, so the agent kept its route and did not ask for the destination
    // again as if it had been set afresh.
    EXPECT_FALSE(a->pathPending());
    Run(10);
    EXPECT_LT(Vector3::Distance(a->transform().position(), {10, 0, 0}), 0.3f);
}

TEST_F(AgentFixture, AgentOffTheMeshIsOneErrorLine) {
    ExpectErrors expected{"not close enough to the navmesh"};
    // The capture starts before Spawn, so a line logged while the agent is being added is counted
    // too.
    LogCapture log;
    auto* a = Spawn("Lost", {100, 0, 100});
    Run(0.5f);
    EXPECT_FALSE(a->isOnNavMesh());
    // Half a second is about fifteen frames, so a message repeated in each frame would be counted
    // many times.
    EXPECT_EQ(log.Count("not close enough to the navmesh"), 1);
}

TEST_F(AgentFixture, FiftyAgentsCrossWithoutOverlapping) {
    // Two columns of 25 walk through each other to the opposite sides.
    NavMesh::SetNavMeshData(
        BuildScene({{"objects", nlohmann::json::array({BoxObject("floor", {0, -0.5f, 0}, {80, 1, 80})})}}));
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 25; ++i) {
        // The left column stands at z = -24, -22 and so on to 24, and the right one is shifted by
        // 1. Opposing lanes are thus 1 apart, while two radii of 0.4 take up 0.8, so there is
        // little room to pass.
        float z = -24 + i * 2.0f;
        auto* l = Spawn("L" + std::to_string(i), {-12, 0, z});
        auto* r = Spawn("R" + std::to_string(i), {12, 0, z + 1.0f});
        l->radius = r->radius = 0.4f;
        l->SetDestination({12, 0, z});
        r->SetDestination({-12, 0, z + 1.0f});
        agents.push_back(l);
        agents.push_back(r);
    }
    float closest = 1e9f;
    // 900 frames are 30 seconds. The pairs are measured after each frame, since an overlap in the
    // middle of the crossing would be gone by the end.
    for (int frame = 0; frame < 30 * 30; ++frame) {
        scope.Frames(1, 1.0f / 30.0f);
        for (size_t i = 0; i < agents.size(); ++i)
            for (size_t j = i + 1; j < agents.size(); ++j) {
                Vector3 d = agents[i]->transform().position() - agents[j]->transform().position();
                // Drops the height so that the distance is measured on the floor, where the radii
                // apply.
                d.y = 0;
                closest = std::min(closest, d.magnitude());
            }
    }
    // Bodies may touch under pressure but never sink into each other.
    EXPECT_GT(closest, 0.8f * 0.85f);
    int arrived = 0;
    // The comparison adds 1 for each agent within half a unit of its goal. Up to two of the fifty
    // may still be held up.
    for (auto* a : agents) arrived += a->remainingDistance() < 0.5f;
    EXPECT_GE(arrived, 48);
}

TEST_F(AgentFixture, AgentsSteerAroundAnObstacle) {
    auto* block = GameObject::Create("Crate");
    block->transform().SetPosition({0, 0.5f, 0});
    auto* obstacle = block->AddComponent<NavMeshObstacle>();
    obstacle->size = {1.5f, 1, 1.5f};
    // Starts slightly off the line through the crate's centre, so the approach is not perfectly
    // symmetric.
    auto* a = Spawn("Walker", {-8, 0, 0.05f});
    a->SetDestination({8, 0, 0});
    float closest = 1e9f;
    for (int i = 0; i < 30 * 10; ++i) {
        scope.Frames(1, 1.0f / 30.0f);
        Vector3 d = a->transform().position() - Vector3(0, 0, 0);
        d.y = 0;
        closest = std::min(closest, d.magnitude());
    }
    // Without carving, the obstacle stands in the crowd and the mesh stays whole, so agents avoid
    // it by steering and not by their path. The slack of 0.3 below allows for a close pass.
    EXPECT_TRUE(obstacle->isInCrowd());
    EXPECT_GT(closest, obstacle->footprintRadius() + a->radius - 0.3f);
    EXPECT_LT(a->remainingDistance(), 0.5f);
}

TEST_F(AgentFixture, AgentKeptAcrossLoadsWalksTheActiveScenesMesh) {
    auto* a = Spawn("Guide", {0, 0, 0});
    Object::DontDestroyOnLoad(&a->gameObject());
    Run(0.1f);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->SetDestination({5, 0, 0}));
}

TEST_F(AgentFixture, CarvingObstacleCutsTheMeshAndPathsGoAround) {
    auto* wall = GameObject::Create("Barrier");
    wall->transform().SetPosition({0, 1, 0});
    auto* obstacle = wall->AddComponent<NavMeshObstacle>();
    obstacle->size = {2, 2, 16};
    obstacle->carving = true;
    NavMeshPath before;
    ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, NavMesh::AllAreas, before));
    // The path still runs straight through the barrier, because the cut is made in the next frame
    // and not when carving is set.
    EXPECT_NEAR(before.length(), 12, 0.1f);
    scope.Frames(1, 1.0f / 30.0f);
    // A carving obstacle is not in the crowd as well: the hole in the mesh keeps agents away.
    EXPECT_FALSE(obstacle->isInCrowd());
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, 1));  // cut out
    NavMeshPath around;
    ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, 0}, {6, 0, 0}, NavMesh::AllAreas, around));
    // The barrier reaches 8 units to each side of the line, so even a detour round its tip takes 2
    // * sqrt(6 * 6 + 8 * 8) = 20.
    EXPECT_GT(around.length(), 17.0f);  // past an end of the barrier
    // An agent walks around it.
    auto* a = Spawn("Walker", {-6, 0, 0});
    a->SetDestination({6, 0, 0});
    float nearest = 1e9f;
    for (int i = 0; i < 30 * 12; ++i) {
        scope.Frames(1, 1.0f / 30.0f);
        Vector3 p = a->transform().position();
        // Counts only frames beside the barrier. Past its ends the agent has to cross x = 0, which
        // would pull the minimum to zero.
        if (std::fabs(p.z) < 7.5f) nearest = std::min(nearest, std::fabs(p.x));
    }
    EXPECT_GT(nearest, 1.0f);
    EXPECT_LT(a->remainingDistance(), 0.5f);
    // Gone: the mesh is whole again.
    obstacle->SetEnabled(false);
    // Filling the hole again takes a frame, just as cutting it did.
    scope.Frames(1, 1.0f / 30.0f);
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, 1));
}

TEST_F(AgentFixture, DisabledAgentLeavesTheCrowd) {
    auto* a = Spawn("Walker", {0, 0, 0});
    a->SetDestination({10, 0, 0});
    Run(0.3f);
    a->SetEnabled(false);
    // Holds at once, with no frame run after disabling.
    EXPECT_FALSE(a->isOnNavMesh());
    Vector3 at = a->transform().position();
    Run(1);
    EXPECT_EQ(a->transform().position(), at);
}

// A crowd with nobody walking in it is not stepped (its 2,048 slots would cost a frame's share for
// nothing); the first walker brings the steps back, and the obstacles join it then.
TEST_F(AgentFixture, TheCrowdStepsOnlyWhileSomebodyWalks) {
    auto& nav = NavSystem::Get();
    NavWorld* world = nav.QueryWorld();
    ASSERT_NE(world, nullptr);
    auto* crate = GameObject::Create("Crate");
    crate->AddComponent<NavMeshObstacle>()->size = {1, 1, 1};
    // The test compares against a starting value, so crowd steps made before this point do not
    // matter.
    const int64_t before = nav.crowdUpdates;
    scope.Frames(5, 1.0f / 30.0f);
    EXPECT_EQ(nav.crowdUpdates, before);
    EXPECT_EQ(world->walkers(), 0);

    auto* a = Spawn("Walker", {-6, 0, 0.3f});
    ASSERT_TRUE(a->SetDestination({6, 0, 0.3f}));
    scope.Frames(5, 1.0f / 30.0f);
    // One crowd step per frame, beginning with the first frame after the walker appears.
    EXPECT_EQ(nav.crowdUpdates, before + 5);
    EXPECT_EQ(world->walkers(), 1);
    EXPECT_EQ(world->members(), 2);  // the crate stands in the crowd now
    Run(8);
    EXPECT_LT(a->remainingDistance(), 0.1f);  // around the crate to the end

    a->SetEnabled(false);
    // The count falls as soon as the agent is disabled, so the very next frame already skips the
    // crowd.
    EXPECT_EQ(world->walkers(), 0);
    const int64_t idle = nav.crowdUpdates;
    scope.Frames(3, 1.0f / 30.0f);
    EXPECT_EQ(nav.crowdUpdates, idle);
}

// An agent standing where it stopped does not write its transform again, so what follows
// transforms (its body in physics) sees no change; walking on writes it again.
TEST_F(AgentFixture, AStandingAgentLeavesItsTransformUnchanged) {
    auto* a = Spawn("Walker", {0, 0, 0});
    a->stoppingDistance = 1;
    ASSERT_TRUE(a->SetDestination({4, 0, 0}));
    Run(5);
    ASSERT_LE(a->remainingDistance(), 1.0f);
    Transform& t = a->transform();
    const Vector3 at = t.position();
    // Cleared by hand once the agent has stopped. The flag was set while it walked, so without
    // this the check below would see the old change.
    t.hasChanged = false;
    Run(1);
    EXPECT_FALSE(t.hasChanged);
    EXPECT_EQ(t.position(), at);
    ASSERT_TRUE(a->SetDestination({-8, 0, 0}));
    Run(0.5f);
    EXPECT_TRUE(t.hasChanged);
    // The new goal lies the other way, so x must fall; this shows that the flag was set by walking
    // and not by a write of the same position.
    EXPECT_LT(t.position().x, at.x - 0.3f);
}

}  // namespace
