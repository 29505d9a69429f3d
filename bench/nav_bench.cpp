// Navigation costs on a 400 x 400 town: the navmesh build, and one crowd step of 300 agents among
// obstacles through our layer (agents on game objects) and through a bare DetourCrowd on the same
// mesh with the same agents, measured in the same run; the ratio of the two is printed at the end.
//
//   nav_bench
//   nav_bench --benchmark_filter=Crowd
//
// Targets: the build under 2 s; 300 agents under 1 ms a step, at most 1.2 times the bare crowd; an
// idle crowd (nobody walking) next to nothing.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "RawWalker.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavSystem.h"
#include "platform/nav/NavWorld.h"

namespace {

constexpr int kAgents = 300;
constexpr int kObstacles = 20;
constexpr float kStep = 1.0f / 30.0f;

// Ground 400 x 400 with 150 buildings of 6..16 units on a side.
NavMeshGeometry Town() {
    NavMeshGeometry g;
    auto box = [&](Vector3 c, Vector3 s) {
        Vector3 k[8];
        for (int i = 0; i < 8; ++i)
            k[i] = {c.x + ((i & 1) ? 0.5f : -0.5f) * s.x, c.y + ((i & 2) ? 0.5f : -0.5f) * s.y,
                    c.z + ((i & 4) ? 0.5f : -0.5f) * s.z};
        g.AddBox(k, 0);
    };
    box({0, -0.5f, 0}, {400, 1, 400});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-190, 190), size(6, 16);
    for (int i = 0; i < 150; ++i) box({pos(rng), 4, pos(rng)}, {size(rng), 8, size(rng)});
    return g;
}

const std::shared_ptr<NavMeshData>& TownMesh() {
    static auto d = NavMeshData::Build(Town(), NavMeshBuildSettings{});
    return d;
}

struct Plan {
    std::vector<Vector3> starts, goals, obstacles;
};

const Plan& AgentPlan() {
    static Plan p = [] {
        Plan plan;
        NavWorld world(TownMesh());
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> pos(-190, 190);
        auto sample = [&] {
            for (;;) {
                Vector3 at;
                if (world.Nearest({pos(rng), 0, pos(rng)}, {0.5f, 2, 0.5f}, 1, at)) return at;
            }
        };
        for (int i = 0; i < kAgents; ++i) {
            plan.starts.push_back(sample());
            plan.goals.push_back(sample());
        }
        for (int i = 0; i < kObstacles; ++i) plan.obstacles.push_back(sample());
        return plan;
    }();
    return p;
}

double g_layerNs = 0, g_rawNs = 0;
std::pair<double, double> g_interleaved;  // medians of the interleaved steps (us): layer, raw

// Arg: worker threads (0: one per core).
void BM_NavMeshBuild400(benchmark::State& state) {
    auto geo = Town();
    for (auto _ : state) {
        auto d = NavMeshData::Build(geo, NavMeshBuildSettings{}, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(d);
        state.counters["polygons"] = d ? d->polygonCount() : 0;
        state.counters["tiles"] = d ? static_cast<double>(d->tiles.size()) : 0;
    }
}
BENCHMARK(BM_NavMeshBuild400)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Gives an agent that is nearly there the other end of its trip, so the crowd keeps walking.
template <class Near, class Retarget>
void KeepWalking(int i, Near near, Retarget retarget) {
    if (near(i)) retarget(i);
}

// The layer's side of the crowd benchmarks: the town's mesh, the plan's walkers heading for their
// goals and its crates.
std::vector<NavMeshAgent*> PlaceLayerCrowd(const Plan& plan) {
    NavMesh::SetNavMeshData(TownMesh());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        auto* go = GameObject::Create("Walker");
        go->transform().SetPosition(plan.starts[i]);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->SetDestination(plan.goals[i]);
        agents.push_back(a);
    }
    for (auto& o : plan.obstacles) {
        auto* go = GameObject::Create("Crate");
        go->transform().SetPosition(o);
        go->AddComponent<NavMeshObstacle>()->size = {1.5f, 1, 1.5f};
    }
    return agents;
}

// The bare crowd's side: the plan's walkers heading for their goals, and its crates as standing agents
// of the crates' size (DetourCrowd has no obstacles of its own). `nearest` finds a point's polygon.
template <class Nearest>
void PlaceRawCrowd(dtCrowd* crowd, const Plan& plan, Nearest nearest) {
    for (int i = 0; i < kAgents; ++i) {
        const dtCrowdAgentParams p = RawWalkerParams();
        float at[3], goal[3];
        nearest(plan.starts[i], at);
        const int idx = crowd->addAgent(at, &p);
        const dtPolyRef ref = nearest(plan.goals[i], goal);
        crowd->requestMoveTarget(idx, ref, goal);
    }
    for (auto& o : plan.obstacles) {
        dtCrowdAgentParams p{};
        p.radius = 1.06f;
        p.height = 2;
        p.collisionQueryRange = 0.1f;
        p.pathOptimizationRange = 0.1f;
        float at[3];
        nearest(o, at);
        crowd->addAgent(at, &p);
    }
}

void BM_CrowdStep300Layer(benchmark::State& state) {
    Debug::SetEcho(false);
    EngineScope scope;
    const Plan& plan = AgentPlan();
    const std::vector<NavMeshAgent*> agents = PlaceLayerCrowd(plan);
    Time::deltaTime = kStep;
    auto& nav = NavSystem::Get();
    for (int i = 0; i < 30; ++i) nav.AnimationStep();  // paths found, everyone moving
    std::vector<bool> outbound(kAgents, true);
    double total = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        nav.AnimationStep();
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        ++steps;
        state.PauseTiming();
        for (int i = 0; i < kAgents; ++i)
            KeepWalking(
                i, [&](int k) { return agents[k]->remainingDistance() < 1.0f; },
                [&](int k) {
                    outbound[k] = !outbound[k];
                    agents[k]->SetDestination(outbound[k] ? plan.goals[k] : plan.starts[k]);
                });
        state.ResumeTiming();
    }
    g_layerNs = total / std::max<int64_t>(steps, 1);
    state.counters["agents"] = kAgents;
}
BENCHMARK(BM_CrowdStep300Layer)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_CrowdStep300Raw(benchmark::State& state) {
    const Plan& plan = AgentPlan();
    NavWorld world(TownMesh());  // the same mesh, crowd and avoidance settings, no game objects
    dtCrowd* crowd = world.crowd;
    dtQueryFilter filter;
    NavWorld::SetupFilter(filter, NavMesh::AllAreas);
    const float ext[3] = {2, 4, 2};
    auto nearest = [&](const Vector3& p, float out[3]) {
        dtPolyRef ref = 0;
        float fp[3] = {p.x, p.y, p.z};
        world.query->findNearestPoly(fp, ext, &filter, &ref, out);
        return ref;
    };
    PlaceRawCrowd(crowd, plan, nearest);
    for (int i = 0; i < 30; ++i) crowd->update(kStep, nullptr);
    std::vector<bool> outbound(kAgents, true);
    double total = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        crowd->update(kStep, nullptr);
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        ++steps;
        state.PauseTiming();
        for (int i = 0; i < kAgents; ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(i);
            const Vector3& goal = outbound[i] ? plan.goals[i] : plan.starts[i];
            float dx = ag->npos[0] - goal.x, dz = ag->npos[2] - goal.z;
            if (dx * dx + dz * dz < 1.0f) {
                outbound[i] = !outbound[i];
                float g[3];
                dtPolyRef ref = nearest(outbound[i] ? plan.goals[i] : plan.starts[i], g);
                crowd->requestMoveTarget(i, ref, g);
            }
        }
        state.ResumeTiming();
    }
    g_rawNs = total / std::max<int64_t>(steps, 1);
    state.counters["agents"] = kAgents;
}
BENCHMARK(BM_CrowdStep300Raw)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The two sides above run one after the other, so a change in the machine's load between them moves
// their ratio (1.05 to 1.23 on a busy machine). Here each iteration steps the layer and the bare crowd
// once each, in turn, on the same plan: both see the same load, and the medians of their steps give
// the ratio.
void BM_CrowdStep300Interleaved(benchmark::State& state) {
    Debug::SetEcho(false);
    EngineScope scope;
    const Plan& plan = AgentPlan();
    const std::vector<NavMeshAgent*> agents = PlaceLayerCrowd(plan);
    NavWorld world(TownMesh());
    dtCrowd* crowd = world.crowd;
    dtQueryFilter filter;
    NavWorld::SetupFilter(filter, NavMesh::AllAreas);
    const float ext[3] = {2, 4, 2};
    auto nearest = [&](const Vector3& p, float out[3]) {
        dtPolyRef ref = 0;
        world.query->findNearestPoly(DtVec(p), ext, &filter, &ref, out);
        return ref;
    };
    PlaceRawCrowd(crowd, plan, nearest);
    Time::deltaTime = kStep;
    auto& nav = NavSystem::Get();
    for (int i = 0; i < 30; ++i) {
        nav.AnimationStep();
        crowd->update(kStep, nullptr);
    }
    std::vector<bool> layerOut(kAgents, true), rawOut(kAgents, true);
    std::vector<double> layerUs, rawUs;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        nav.AnimationStep();
        auto t1 = Clock::now();
        crowd->update(kStep, nullptr);
        auto t2 = Clock::now();
        layerUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        rawUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        state.PauseTiming();
        for (int i = 0; i < kAgents; ++i) {
            if (agents[i]->remainingDistance() < 1.0f) {
                layerOut[i] = !layerOut[i];
                agents[i]->SetDestination(layerOut[i] ? plan.goals[i] : plan.starts[i]);
            }
            const dtCrowdAgent* ag = crowd->getAgent(i);
            const Vector3& goal = rawOut[i] ? plan.goals[i] : plan.starts[i];
            const float dx = ag->npos[0] - goal.x, dz = ag->npos[2] - goal.z;
            if (dx * dx + dz * dz < 1.0f) {
                rawOut[i] = !rawOut[i];
                float g[3];
                const dtPolyRef ref = nearest(rawOut[i] ? plan.goals[i] : plan.starts[i], g);
                crowd->requestMoveTarget(i, ref, g);
            }
        }
        state.ResumeTiming();
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double l = median(layerUs), r = median(rawUs);
    state.counters["layer_us"] = l;
    state.counters["raw_us"] = r;
    state.counters["ratio"] = r > 0 ? l / r : 0;
    g_interleaved = {l, r};
}
BENCHMARK(BM_CrowdStep300Interleaved)->Unit(benchmark::kMicrosecond)->Iterations(600);

// A scene with a mesh and nobody walking on it (Arg 0), or only parked obstacles (Arg 20): a crowd
// of 2,048 slots that has nothing to move should cost nothing.
void BM_CrowdStepIdle(benchmark::State& state) {
    Debug::SetEcho(false);
    EngineScope scope;
    NavMesh::SetNavMeshData(TownMesh());
    const Plan& plan = AgentPlan();
    for (int i = 0; i < state.range(0); ++i) {
        auto* go = GameObject::Create("Parked car");
        go->transform().SetPosition(plan.obstacles[static_cast<size_t>(i) % plan.obstacles.size()]);
        go->AddComponent<NavMeshObstacle>()->size = {2, 1.5f, 4.5f};
    }
    Time::deltaTime = kStep;
    auto& nav = NavSystem::Get();
    for (int i = 0; i < 5; ++i) nav.AnimationStep();
    for (auto _ : state) nav.AnimationStep();
}
BENCHMARK(BM_CrowdStepIdle)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_layerNs > 0 && g_rawNs > 0)
        std::printf(
            "crowd step of %d agents: layer %.3f ms, raw DetourCrowd %.3f ms, ratio %.2f (target <= 1.20)\n",
            kAgents, g_layerNs / 1e6, g_rawNs / 1e6, g_layerNs / g_rawNs);
    if (g_interleaved.second > 0)
        std::printf(
            "crowd step of %d agents, interleaved: layer median %.3f ms, raw median %.3f ms, ratio %.2f "
            "(target "
            "<= 1.20)\n",
            kAgents, g_interleaved.first / 1e3, g_interleaved.second / 1e3,
            g_interleaved.first / g_interleaved.second);
    return 0;
}
