// Engine core costs: the frame loop over a populated scene, and loading a large scene file.
//
//   core_bench                      all of them
//   core_bench --benchmark_filter=Frame
//
// Targets: a frame over 10,000 objects of which 2,000 update costs under 0.3 ms; a scene of 5,000
// objects loads in under 150 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchProps.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace {

// A typical small per-frame script: reads its transform and keeps a running value.
class BenchMover : public Behaviour {
    GP_OBJECT(BenchMover, Behaviour)
public:
    float speed = 1;
    float travelled = 0;
    Ref<Transform> target;
    void VisitFields(FieldVisitor& f) override {
        f("speed", speed);
        f("target", target);
    }
    void Update() override { travelled += speed * Time::deltaTime; }
};

}  // namespace

GP_REGISTER(BenchMover)
GP_REGISTER(BenchProps)

namespace {

void BM_FrameOverhead(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const int updating = static_cast<int>(state.range(1));
    Debug::SetEcho(false);
    EngineScope scope;
    // Groups of 10 under a root, like a city's blocks; every fifth object updates.
    Transform* group = nullptr;
    int made = 0;
    for (int i = 0; i < objects; ++i) {
        GameObject* go = GameObject::Create("Obj" + std::to_string(i));
        if (i % 10 == 0)
            group = &go->transform();
        else
            go->transform().SetParent(group, false);
        go->transform().SetLocalPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        if (made < updating && i % (objects / updating) == 0) {
            go->AddComponent<BenchMover>();
            ++made;
        } else {
            go->AddComponent<BenchProps>();
        }
    }
    scope.Frames(3);  // Starts and list merges out of the way
    for (auto _ : state) scope.engine().Frame(1.0f / 60.0f);
    state.counters["updating"] = made;
    state.SetLabel("target < 300 us a frame");
}
BENCHMARK(BM_FrameOverhead)->Args({10000, 2000})->Unit(benchmark::kMicrosecond);

class TempContent {
public:
    TempContent() {
        std::string pattern = (std::filesystem::temp_directory_path() / "grayport-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        std::filesystem::create_directories(root_ / "scenes");
        Assets::SetContentRoot(root_);
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// 5,000 objects: 100 districts of 50, each a root with children two levels deep, every object with
// a full transform and a component of several fields; every fifth updates and references another.
std::string GenerateScene(int count) {
    std::string s = "{ \"objects\": [\n";
    for (int i = 0; i < count; ++i) {
        const int district = i / 50, local = i % 50;
        std::string id = "o" + std::to_string(i);
        s += "{ \"id\": \"" + id + "\", \"name\": \"Object " + std::to_string(i) + "\"";
        if (local != 0) {
            int parent = local < 8 ? district * 50 : district * 50 + 1 + (local % 7);
            s += ", \"parent\": \"o" + std::to_string(parent) + "\"";
        }
        s += ", \"tag\": \"" + std::string(i % 3 ? "Untagged" : "Prop") +
             "\", \"layer\": " + std::to_string(i % 8);
        s += ", \"transform\": { \"position\": [" + std::to_string(local) + ", 0, " +
             std::to_string(district) + "], \"rotation\": [0, " + std::to_string((i * 37) % 360) +
             ", 0], \"scale\": [1, 1, 1] }";
        s += ", \"components\": [ ";
        if (i % 5 == 0) {
            s += "{ \"type\": \"BenchMover\", \"speed\": " + std::to_string(1 + i % 4) +
                 ", \"target\": { \"ref\": \"o" + std::to_string((i + 7) % count) + "\" } }";
        } else {
            s += "{ \"type\": \"BenchProps\", \"kind\": " + std::to_string(i % 6) +
                 ", \"weight\": 2.5, \"label\": \"prop" + std::to_string(i) +
                 "\", \"offset\": [0, 0.5, 0], \"mask\": [\"Default\", \"Water\"], \"links\": [ { \"ref\": "
                 "\"o" +
                 std::to_string(district * 50) + "\" } ] }";
        }
        s += " ] }";
        s += i + 1 < count ? ",\n" : "\n";
    }
    s += "] }\n";
    return s;
}

void BM_LoadScene(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Debug::SetEcho(false);
    TempContent content;
    { std::ofstream(content.root() / "scenes/big.json") << GenerateScene(count); }
    EngineScope scope;
    SceneManager::SetBuildList({{"Big", "scenes/big.json"}, {"Empty", "scenes/empty.json"}});
    std::ofstream(content.root() / "scenes/empty.json") << "{ \"objects\": [] }";
    for (auto _ : state) {
        if (!SceneManager::LoadSceneNow("Big")) state.SkipWithError("load failed");
        state.PauseTiming();
        if (scope.engine().objectCount() != count) state.SkipWithError("wrong object count");
        SceneManager::LoadSceneNow("Empty");  // unloading is not what is measured here
        state.ResumeTiming();
    }
    state.counters["objects"] = count;
    state.SetLabel("target < 150 ms");
}
BENCHMARK(BM_LoadScene)->Arg(5000)->Unit(benchmark::kMillisecond);

// Unloading the same scene, for the record (part of every scene change).
void BM_UnloadScene(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Debug::SetEcho(false);
    TempContent content;
    std::ofstream(content.root() / "scenes/big.json") << GenerateScene(count);
    std::ofstream(content.root() / "scenes/empty.json") << "{ \"objects\": [] }";
    EngineScope scope;
    SceneManager::SetBuildList({{"Big", "scenes/big.json"}, {"Empty", "scenes/empty.json"}});
    for (auto _ : state) {
        state.PauseTiming();
        SceneManager::LoadSceneNow("Big");
        state.ResumeTiming();
        SceneManager::LoadSceneNow("Empty");
    }
}
BENCHMARK(BM_UnloadScene)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
