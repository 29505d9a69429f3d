// Audio costs, headless on OpenAL Soft's null device.
//
// CityLoadColdAssets: the city scene loaded with an empty asset cache each time (every clip, texture
// and material read again), up to the end of its first frame: what a player's first visit costs.
// The clips' decoding runs behind it on the decoder thread; decoded_ms is when the last clip was
// ready, counted from the start of the load.
//
// AudioSync: the audio step of a frame over 256 looping sources: a quarter of them moving every
// frame (cars' engines), a quarter out of earshot (past their maxDistance), the rest standing still
// (radios, fountains), the listener turning slowly. Counters: the audio phase in microseconds.
//
// CityAudioShare: the generated city with its own traffic for 600 frames; the audio phase's share of
// the frame (medians).
//
//   build/release/bench/audio_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Content() {
    Debug::SetEcho(false);
    AudioSystem::SetHeadless(true);
    Assets::SetContentRoot(GP_SOURCE_DIR "/content");
    Project::Load();
    SceneManager::Configure();
}

// Every clip the content holds, as the scenes name them.
std::vector<std::string> ClipPaths() {
    std::vector<std::string> out;
    const auto dir = Assets::contentRoot() / "sounds";
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && (e.path().extension() == ".wav" || e.path().extension() == ".ogg"))
            out.push_back(std::filesystem::relative(e.path(), Assets::contentRoot()).generic_string());
    return out;
}

void BM_CityLoadColdAssets(benchmark::State& state) {
    Content();
    const auto clips = ClipPaths();
    std::vector<double> decoded;
    for (auto _ : state) {
        state.PauseTiming();
        auto scope = std::make_unique<EngineScope>();
        Assets::Clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        if (!SceneManager::LoadSceneNow("Gameplay Openworld")) {
            state.SkipWithError("the city scene did not load");
            return;
        }
        scope->Frames(1, kFrame);
        state.PauseTiming();
        for (const auto& c : clips)
            if (auto* clip = Assets::Load<AudioClip>(c))
                benchmark::DoNotOptimize(clip->pcm().data());  // waits for it
        decoded.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        scope.reset();
        state.ResumeTiming();
    }
    state.counters["clips"] = static_cast<double>(clips.size());
    state.counters["decoded_ms"] = Median(decoded);
}
BENCHMARK(BM_CityLoadColdAssets)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AudioSync(benchmark::State& state) {
    Content();
    EngineScope scope;
    auto clip = AudioClip::Create("engine", std::vector<int16_t>(22050, 1000), 1, 22050);
    GameObject* ears = GameObject::Create("Ears");
    ears->AddComponent<AudioListener>();
    constexpr int kSources = 256;
    std::vector<Transform*> moving;
    for (int i = 0; i < kSources; ++i) {
        GameObject* go = GameObject::Create("Speaker");
        const int kind = i % 4;  // 0 moving, 1 out of earshot, 2 and 3 still
        const float r = kind == 1 ? 400.0f : 5.0f + static_cast<float>(i % 40);
        go->transform().SetPosition({r * std::cos(i * 0.1f), 1, r * std::sin(i * 0.1f)});
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip.Reset(clip.get());
        s->loop = true;
        s->spatialBlend = 1;
        s->maxDistance = 100;
        s->Play();
        if (kind == 0) moving.push_back(&go->transform());
    }
    int frame = 0;
    for (int i = 0; i < 30; ++i) scope.Frames(1, kFrame);
    std::vector<double> audio;
    for (auto _ : state) {
        ++frame;
        for (Transform* t : moving) t->Translate({0.1f, 0, 0});
        ears->transform().Rotate({0, 0.5f, 0});
        scope.Frames(1, kFrame);
        audio.push_back(1000.0 * scope.engine().lastPhaseTimes()[FramePhase::Audio]);
    }
    state.counters["audio_us"] = Median(audio);
    state.counters["voices"] = AudioSystem::Get().voiceCount();
}
BENCHMARK(BM_AudioSync)->Iterations(600)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CityAudioShare(benchmark::State& state) {
    Content();
    EngineScope scope;
    if (!SceneManager::LoadSceneNow("Gameplay Openworld")) {
        state.SkipWithError("the city scene did not load");
        return;
    }
    scope.Frames(120, kFrame);
    std::vector<double> audio, frame;
    for (auto _ : state) {
        scope.Frames(1, kFrame);
        const PhaseTimes& t = scope.engine().lastPhaseTimes();
        audio.push_back(t[FramePhase::Audio]);
        frame.push_back(t.frameMs);
    }
    const double a = Median(audio), f = Median(frame);
    state.counters["audio_ms"] = a;
    state.counters["frame_ms"] = f;
    state.counters["audio_share_pct"] = f > 0 ? 100.0 * a / f : 0;
    state.counters["voices"] = AudioSystem::Get().voiceCount();
}
BENCHMARK(BM_CityAudioShare)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
