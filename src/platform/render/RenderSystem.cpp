/*
 * Collects the enabled render components and turns them into one finished frame. Components add
 * and remove themselves, while the window or screenshot code chooses an output; Render then draws
 * the cameras, lets the overlay passes fill a shared batch, draws that batch and publishes the
 * statistics. The GL renderer is created by the first Render that has an output and lives until
 * ReleaseGraphics. The component lists hold plain pointers without ownership, so a component must
 * be removed before it is destroyed.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <chrono>

#include "platform/core/GameObject.h"
#include "platform/device/QualitySettings.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameStats.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

RenderSystem& RenderSystem::Get() {
    static RenderSystem system;
    return system;
}

// This pass belongs to the single instance, not to an engine, so it looks the engine up on each
// run and does nothing when there is none.
RenderSystem::RenderSystem() {
    // OnGUI runs between the UI canvases and the debug overlay.
    AddOverlayPass(100, [](ScreenBatch&) {
        if (Engine::Exists()) Engine::Get().CallOnGUI();
    });
}
RenderSystem::~RenderSystem() = default;

void RenderSystem::JoinEngine() {
    if (Engine::Exists()) Engine::Get().AddSystem(this);
}

namespace {
template <class T>
void AddTo(std::vector<T*>& v, T* x) {
    // A second Add of the same object is ignored, so nothing is listed twice and one Remove is
    // enough. The search is linear.
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
}  // namespace

void RenderSystem::Add(Camera* c) { JoinEngine(), AddTo(cameras_, c); }
void RenderSystem::Remove(Camera* c) { std::erase(cameras_, c); }
void RenderSystem::Add(Light* l) { JoinEngine(), AddTo(lights_, l); }
void RenderSystem::Remove(Light* l) { std::erase(lights_, l); }
void RenderSystem::Add(MeshRenderer* r) { JoinEngine(), AddTo(meshRenderers_, r); }
void RenderSystem::Remove(MeshRenderer* r) { std::erase(meshRenderers_, r); }
void RenderSystem::Add(LineRenderer* r) { JoinEngine(), AddTo(lines_, r); }
void RenderSystem::Remove(LineRenderer* r) { std::erase(lines_, r); }
void RenderSystem::Add(ParticleSystem* p) { JoinEngine(), AddTo(particles_, p); }
void RenderSystem::Remove(ParticleSystem* p) { std::erase(particles_, p); }

int RenderSystem::AddOverlayPass(int order, OverlayPass pass) {
    const int token = nextToken_++;
    passes_.push_back({order, token, std::move(pass)});
    // The stable sort keeps passes of equal order in the sequence they were added: adding orders
    // 100, 0, 100 runs 0, then the first 100, then the second.
    std::stable_sort(passes_.begin(), passes_.end(),
                     [](const Pass& a, const Pass& b) { return a.order < b.order; });
    return token;
}

void RenderSystem::RemoveOverlayPass(int token) {
    std::erase_if(passes_, [token](const Pass& p) { return p.token == token; });
}

void RenderSystem::SetWindowOutput(int width, int height) {
    // Only records the target; it takes effect at the next Render.
    outputKind_ = Output::Window;
    outWidth_ = width;
    outHeight_ = height;
}

void RenderSystem::SetOffscreenOutput(int width, int height) {
    outputKind_ = Output::Offscreen;
    outWidth_ = width;
    outHeight_ = height;
}

// The next Render with an output builds a new GLRenderer; until then ReadPixels reports that no
// frame exists.
void RenderSystem::ReleaseGraphics() { gl_.reset(); }

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
    if (!gl_ || outputKind_ == Output::None) {
        error = "no frame has been drawn";
        return false;
    }
    return gl_->ReadPixels(rgba, width, height, error);
}

void RenderSystem::Render() {
    // Must stay ahead of the GLRenderer creation, so that running without an output never creates
    // one.
    if (outputKind_ == Output::None) return;
    const auto start = std::chrono::steady_clock::now();
    if (!gl_) gl_ = std::make_unique<GLRenderer>();
    FrameStats stats;
    GLRenderer::Frame frame;
    frame.framebuffer =
        outputKind_ == Output::Window ? GLRenderer::kDefaultFramebuffer : GLRenderer::kOffscreen;
    frame.width = outWidth_;
    frame.height = outHeight_;
    frame.batching = batching;
    // The quality level: draw distance everywhere, resolution scale for the window only (a
    // screenshot is always full size).
    const QualityLevel& q = QualitySettings::current();
    frame.drawDistance = q.drawDistance;
    frame.resolutionScale = outputKind_ == Output::Window ? q.resolutionScale : 1.0f;
    gl_->BeginFrame(frame, stats);

    // Works on a copy, since the partition below reorders it. Being stable, the partition keeps
    // the given camera order within both groups.
    std::vector<Camera*> cams = Camera::allCameras();
    // Render-texture cameras first: the screen cameras may show their pictures.
    std::stable_partition(cams.begin(), cams.end(),
                          [](Camera* c) { return static_cast<bool>(c->targetTexture); });
    // Also true for an empty list, so a scene without cameras still gets a sky behind its overlay.
    if (std::none_of(cams.begin(), cams.end(), [](Camera* c) { return !c->targetTexture; }))
        gl_->ClearToSky();
    for (Camera* c : cams) gl_->DrawCamera(*c, *this, stats);

    // Clearing also drops clip rectangles that a pass pushed last frame and did not pop.
    batch_.Clear();
    ScreenBatch::SetCurrent(&batch_);
    // With the copy, a pass added during the loop first runs next frame, and one removed during it
    // still runs in this one.
    std::vector<Pass> passes = passes_;  // a pass may add or remove passes
    for (auto& p : passes) p.fn(batch_);
    ScreenBatch::SetCurrent(nullptr);
    gl_->DrawScreenBatch(batch_, stats);
    gl_->EndFrame();
    // Measured after EndFrame, so the time covers the cameras, the overlay callbacks and the
    // submission of the batch.
    stats.cpuMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
    FrameStats::last() = stats;
    Engine::Get().ReportDraws(stats.drawCalls, stats.triangles);
}
