// Instantiate: guns and effects spawn copies every frame, so a copy must be cheap.
//
//   instantiate_bench
//
// 1,000 copies of a 20-object template per iteration, from its prefab file and from a live object.
// Target: at most 20 us per object copied (the "us_per_object" column).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchProps.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"

namespace {

// A per-frame part of a spawned thing (a shell's mover, an effect's timer).
class SpawnMover : public Behaviour {
    GP_OBJECT(SpawnMover, Behaviour)
public:
    float speed = 1;
    Ref<Transform> target;
    void VisitFields(FieldVisitor& f) override {
        f("speed", speed);
        f("target", target);
    }
    void Update() override { transform().Translate(Vector3(0, 0, speed * Time::deltaTime)); }
};

}  // namespace

GP_REGISTER(SpawnMover)
GP_REGISTER(BenchProps)

namespace {

constexpr int kObjects = 20;
constexpr int kCopies = 1000;

// A root and 19 parts below it, four to a parent; every part has its props, every fourth a mover.
std::string GeneratePrefab() {
    std::string s = "{ \"objects\": [\n";
    for (int i = 0; i < kObjects; ++i) {
        s += "{ \"id\": \"p" + std::to_string(i) + "\", \"name\": \"Part " + std::to_string(i) + "\"";
        if (i > 0) s += ", \"parent\": \"p" + std::to_string((i - 1) / 4) + "\"";
        s += ", \"transform\": { \"position\": [" + std::to_string(i % 4) + ", 0.5, 0], \"rotation\": [0, " +
             std::to_string(i * 15) + ", 0] }";
        s += ", \"components\": [ { \"type\": \"BenchProps\", \"kind\": " + std::to_string(i % 5) +
             ", \"weight\": 0.25, \"label\": \"part\", \"offset\": [0, 1, 0], \"mask\": [\"Default\"], "
             "\"links\": [ { \"ref\": \"p0\" }, { \"ref\": \"p" +
             std::to_string(i > 0 ? (i - 1) / 4 : 0) + "\" } ] }";
        if (i % 4 == 0)
            s += ", { \"type\": \"SpawnMover\", \"speed\": 3, \"target\": { \"ref\": \"p" +
                 std::to_string((i + 1) % kObjects) + "\", \"component\": \"Transform\" } }";
        s += " ] }";
        s += i + 1 < kObjects ? ",\n" : "\n";
    }
    return s + "] }\n";
}

class TempContent {
public:
    TempContent() {
        std::string pattern = (std::filesystem::temp_directory_path() / "grayport-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        std::filesystem::create_directories(root_ / "prefabs");
        Assets::SetContentRoot(root_);
        std::ofstream(root_ / "prefabs/shell.json") << GeneratePrefab();
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

private:
    std::filesystem::path root_;
};

// Copies `prefab` kCopies times into a scratch scene per iteration (the scene's unloading is not
// measured) and reports the time per object copied.
void RunCopies(benchmark::State& state, EngineScope& scope, const Prefab& prefab) {
    Engine& e = scope.engine();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Scene& spawned = e.CreateScene("spawned", -1);
        e.SetCreationScene(&spawned);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCopies; ++i)
            if (!Object::Instantiate(prefab, Vector3(static_cast<float>(i), 0, 0), Quaternion::identity()))
                state.SkipWithError("instantiate failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (spawned.objectCount() != kCopies * kObjects) state.SkipWithError("wrong object count");
        e.SetCreationScene(nullptr);
        e.UnloadScene(spawned);
        scope.Frames(1);  // the engine's lists drop the destroyed copies at the end of a frame
        state.ResumeTiming();
    }
    const double perObject = seconds / (static_cast<double>(state.iterations()) * kCopies * kObjects);
    state.counters["us_per_object"] = perObject * 1e6;
    state.SetLabel("target <= 20 us per object");
}

void BM_InstantiatePrefab(benchmark::State& state) {
    Debug::SetEcho(false);
    TempContent content;
    EngineScope scope;
    RunCopies(state, scope, PrefabFromPath("prefabs/shell.json"));
}
BENCHMARK(BM_InstantiatePrefab)->Unit(benchmark::kMillisecond);

void BM_InstantiateLiveObject(benchmark::State& state) {
    Debug::SetEcho(false);
    TempContent content;
    EngineScope scope;
    GameObject* live = Object::Instantiate(PrefabFromPath("prefabs/shell.json"));
    if (!live) return state.SkipWithError("no template");
    Prefab p;
    p.source = live;
    RunCopies(state, scope, p);
}
BENCHMARK(BM_InstantiateLiveObject)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
