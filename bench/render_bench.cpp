// A city block grid: 2,000 buildings of 20 distinct meshes, drawn off-screen at 1280 x 720 on the
// headless context, with and without instanced batching. Counters: draw calls and triangles of a
// frame; the time is the wall time of a whole frame (issue + GPU finish under llvmpipe). A row
// without buildings gives the fixed cost (clear, sky); rows at 320 x 180 show the draw-call share.
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameStats.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace {
// Twenty building shapes: boxes and towers of different proportions, some with a cylinder roof
// tank merged into the same mesh (a composite building as one mesh).
std::vector<std::unique_ptr<Mesh>> MakeBuildingMeshes() {
    std::vector<std::unique_ptr<Mesh>> out;
    for (int i = 0; i < 20; ++i) {
        auto m = std::make_unique<Mesh>();
        m->name = "building" + std::to_string(i);
        const Vector3 size(8 + (i % 4) * 3.0f, 10 + (i % 5) * 8.0f, 8 + (i % 3) * 4.0f);
        auto append = [&](const Mesh& src, Vector3 scale, Vector3 offset) {
            const auto base = static_cast<uint32_t>(m->vertices.size());
            for (size_t v = 0; v < src.vertices.size(); ++v) {
                const Vector3 p = src.vertices[v];
                m->vertices.push_back(
                    {p.x * scale.x + offset.x, p.y * scale.y + offset.y, p.z * scale.z + offset.z});
                m->normals.push_back(src.normals[v]);
                m->uv.push_back(src.uv[v]);
            }
            for (uint32_t t : src.triangles) m->triangles.push_back(base + t);
        };
        append(*Mesh::Primitive("Cube"), size, {0, size.y / 2, 0});
        if (i % 2) append(*Mesh::Primitive("Cylinder"), {3, 1.5f, 3}, {0, size.y + 1.5f, 0});
        m->MarkChanged();
        out.push_back(std::move(m));
    }
    return out;
}

void BM_CityGridFrame(benchmark::State& state) {
    std::string error;
    if (!GraphicsContext::MakeHeadlessCurrent(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    EngineScope scope;
    // The whole grid is drawn: a draw distance beyond its far corner.
    QualitySettings::Configure(
        nlohmann::json{
            {"qualityLevels", {{{"name", "Bench"}, {"drawDistance", 5000}, {"resolutionScale", 1}}}}},
        "bench");
    QualitySettings::SetQualityLevel(0);
    const int w = static_cast<int>(state.range(2)), h = w * 9 / 16;
    Screen::SetSize(w, h);
    auto meshes = MakeBuildingMeshes();
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform().SetPosition({0, 260, -520});
    camGo->transform().SetRotation(Quaternion::Euler(32, 0, 0));
    camGo->AddComponent<Camera>()->farClipPlane = 3000;
    GameObject::Create("Sun")->AddComponent<Light>()->transform().SetRotation(Quaternion::Euler(50, -30, 0));
    // 50 x 40 blocks, 24 m apart.
    for (int i = 0; i < state.range(1); ++i) {
        auto* go = GameObject::Create("Building");
        go->transform().SetPosition({(i % 50 - 25) * 24.0f, 0, (i / 50 - 20) * 24.0f});
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(meshes[(i * 7) % 20].get());
        r->color = Color(0.5f + 0.1f * (i % 5), 0.55f, 0.6f - 0.05f * (i % 3), 1);
    }
    RenderSystem& rs = RenderSystem::Get();
    rs.batching = state.range(0) != 0;
    rs.SetOffscreenOutput(w, h);
    rs.Render();  // uploads
    for (auto _ : state) rs.Render();
    const FrameStats& s = FrameStats::last();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["renderers"] = s.renderers;
    rs.ClearOutput();
    rs.batching = true;
    QualitySettings::ResetToDefaults();
}
BENCHMARK(BM_CityGridFrame)
    ->ArgNames({"batching", "buildings", "width"})
    ->Args({1, 2000, 1280})
    ->Args({0, 2000, 1280})
    ->Args({1, 0, 1280})
    // The same grid at a quarter of the size: with little to rasterise, what the draw calls cost.
    ->Args({1, 2000, 320})
    ->Args({0, 2000, 320})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
