// The gun system's frame cost and the effects pool's allocations.
//
//   weapons_bench
//
// Frame: 200 projectiles in flight (each casting its path every physics step) and 50 effects live
// through the pool, some of them moving (shells), headless. Target: at most 0.3 ms a frame
// ("ms_per_frame").
// Shot: once the pool is warm, a shot (muzzle flash, projectile, shell; the oldest projectile spent
// each time so its copy comes back) allocates nothing. The program counts every operator new while
// the shots run ("allocs_per_shot"; target 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "state/GlobalConstant.h"
#include "weapons/Damage.h"
#include "weapons/EffectsPool.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponLauncher.h"

namespace {
std::atomic<long long> gAllocations{0};
}

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {
using G = GlobalConstant;
constexpr int kProjectiles = 200;
constexpr int kEffects = 50;

struct Range {
    EffectsPool* pool = nullptr;
    WeaponLauncher* gun = nullptr;
    Prefab bullet, flash, shell;
    std::vector<GameObject*> templates;

    Range() {
        G::ResetForTests();
        G::Mode = 3;  // no first-shot delay
        G::ammoCount = 1 << 30;
        pool = GameObject::Create("EffectsPool")->AddComponent<EffectsPool>();
        bullet.source = Template("Bullet", true);
        flash.source = Template("Flash", false);
        shell.source = Template("Shell", false);
        // A few walls far off, so the projectiles' casts have a world to search.
        for (int i = 0; i < 20; ++i) {
            GameObject* wall = GameObject::Create("Wall");
            wall->transform().SetPosition({static_cast<float>(i * 10 - 100), 0, 400});
            wall->AddComponent<BoxCollider>()->size = {8, 8, 1};
        }
        GameObject* shooter = GameObject::Create("Shooter");
        GameObject* gunObj = GameObject::Create("Gun");
        gunObj->transform().SetParent(&shooter->transform(), false);
        gunObj->transform().SetLocalPosition({0, 1.5f, 0});
        gun = gunObj->AddComponent<WeaponLauncher>();
        gun->Missile = bullet;
        gun->Muzzle = flash;
        gun->MuzzleLifeTime = 1000;
        gun->Shell = shell;
        gun->ShellOuter = &gunObj->transform();
        gun->ShellLifeTime = 1000;
        gun->ShellOutForce = 0.01f;
        gun->ForceShoot = 0.5f;  // slow: they stay in flight
        gun->FireRate = 0;
        gun->InfinityAmmo = true;
        shooter->AddComponent<WeaponController>()->isPlayer = true;
    }
    GameObject* Template(const char* name, bool projectile) {
        GameObject* t = GameObject::Create(name);
        if (projectile) t->AddComponent<Damage>()->LifeTime = 1e6f;
        t->AddComponent<MeshRenderer>();
        t->SetActive(false);
        templates.push_back(t);
        return t;
    }
    // One shot on the next frame's clock (the fire rate needs time to move on).
    void Shot() {
        Time::time += 1e-3f;
        gun->Shoot();
    }
};

void BM_FrameWithProjectilesAndEffects(benchmark::State& state) {
    EngineScope scope;
    Range r;
    scope.Frames(2);
    for (int i = 0; i < kProjectiles; ++i) r.Shot();  // 200 projectiles, 200 flashes, 200 shells
    // Keep 50 effects: the flashes and shells beyond them go back now.
    int kept = 0;
    for (Transform* parent : {&r.pool->transform(), &r.gun->transform()})
        for (Transform* t : parent->children()) {
            GameObject& go = t->gameObject();
            if (!go.activeSelf() || go.GetComponent<Damage>()) continue;
            if (kept++ >= kEffects) go.SetActive(false);
        }
    scope.Frames(5);
    int flying = 0;
    for (Transform* t : r.pool->transform().children())
        if (t->gameObject().activeSelf() && t->gameObject().GetComponent<Damage>()) ++flying;
    const int fixedBefore = static_cast<int>(Time::fixedTime * 50);
    for (auto _ : state) scope.engine().Frame(1.0f / 60.0f);
    state.counters["projectiles"] = flying;
    state.counters["fixed_steps"] = static_cast<int>(Time::fixedTime * 50) - fixedBefore;
    state.counters["ms_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["live"] = r.pool->liveCount();
}
BENCHMARK(BM_FrameWithProjectilesAndEffects)->Unit(benchmark::kMillisecond);

void BM_ShotAllocations(benchmark::State& state) {
    EngineScope scope;
    Range r;
    scope.Frames(2);
    std::vector<GameObject*> inFlight;
    auto shoot = [&] {
        // The oldest projectile is spent (as by a hit), so the pool has its copy for this shot.
        for (Transform* t : r.pool->transform().children()) {
            GameObject& go = t->gameObject();
            if (go.activeSelf() && go.GetComponent<Damage>()) {
                go.SetActive(false);
                break;
            }
        }
        r.Shot();
    };
    // Flashes and shells go back after a frame, as short effects do.
    r.gun->MuzzleLifeTime = r.gun->ShellLifeTime = 1e-3f;
    for (int i = 0; i < kProjectiles; ++i) r.Shot();
    for (int i = 0; i < 400; ++i) {  // warm
        shoot();
        scope.engine().Frame(1.0f / 60.0f);
    }
    long long allocs = 0, shots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scope.engine().Frame(1.0f / 60.0f);  // the frame is not the shot's
        state.ResumeTiming();
        const long long before = gAllocations.load();
        shoot();
        allocs += gAllocations.load() - before;
        ++shots;
    }
    state.counters["allocs_per_shot"] = static_cast<double>(allocs) / static_cast<double>(shots);
}
BENCHMARK(BM_ShotAllocations);

}  // namespace

BENCHMARK_MAIN();
