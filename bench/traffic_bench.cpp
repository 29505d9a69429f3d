// Frame cost of the generated city with its traffic driving, headless: the whole frame (physics
// step of every car's raycast vehicle, the drivers' lane following and obstacle rays, the
// controllers), at 60 frames a second of game time. Arg = number of traffic cars; 0 is the empty
// city, so the difference is what the traffic costs.
#include <benchmark/benchmark.h>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/TrafficManager.h"
#include "platform/packages/VehicleController.h"

static void BM_CityTrafficFrame(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    EngineScope scope;
    Assets::SetContentRoot(GP_SOURCE_DIR "/content");
    Project::Load();
    SceneManager::Configure();
    if (!SceneManager::LoadSceneNow("Gameplay Openworld")) {
        state.SkipWithError("the city scene did not load");
        return;
    }
    scope.Frames(2);
    TrafficManager* tm = TrafficManager::Instance.get();
    if (!tm) {
        state.SkipWithError("the city has no traffic manager");
        return;
    }
    // Spread the cars over the whole city rather than a ring around the hero.
    tm->SetEnabled(false);
    tm->minSpawnDistance = 0;
    tm->maxSpawnDistance = 1000;
    tm->maxVehicles = cars;
    for (int attempt = 0; attempt < 20 * cars && tm->currentVehicles < cars; ++attempt) tm->SpawnVehicle();
    if (tm->currentVehicles < cars) {
        state.SkipWithError("could not place every car");
        return;
    }
    scope.Frames(180);  // under way
    for (auto _ : state) Engine::Get().Frame(1.0f / 60.0f);

    float speed = 0;
    int driving = 0;
    for (TrafficDriver* d : Object::FindObjectsOfType<TrafficDriver>())
        if (d->vehicleStatus == VehicleStatus::AI) {
            speed += d->speed();
            ++driving;
        }
    state.counters["cars"] = driving;
    state.counters["mean_kmh"] = driving ? speed / static_cast<float>(driving) : 0;
}
BENCHMARK(BM_CityTrafficFrame)->Arg(0)->Arg(80)->Unit(benchmark::kMicrosecond)->Iterations(1200);

BENCHMARK_MAIN();
