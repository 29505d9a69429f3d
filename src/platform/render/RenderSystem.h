#pragma once
// The renderer's part of the frame (phase 8): every camera in depth order (render-texture cameras
// first), then the flat overlay passes (UI canvases, touch controls, OnGUI, the debug overlay) into
// one ScreenBatch. Components register here on enable; the system joins the running engine on the
// first registration, so a fresh engine (each test) gets it again without any set-up.
//
// The quality level (QualitySettings) applies each frame: renderers beyond its draw distance are
// skipped, and a window draws the 3D scene at its resolution scale (the overlay stays sharp).
//
// Output: a window's framebuffer or, headless, an off-screen target of Screen::width x height on an
// EGL surfaceless context. With no GL context current, Render does nothing and the ray helpers and
// component lists still work.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/ScreenBatch.h"

class Camera;
class Light;
class MeshRenderer;
class LineRenderer;
class ParticleSystem;
class GLRenderer;

class RenderSystem : public EngineSystem {
public:
    FramePhase phase() const override { return FramePhase::Render; }
    static RenderSystem& Get();

    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(LineRenderer* r);
    void Remove(LineRenderer* r);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
    const std::vector<LineRenderer*>& lineRenderers() const { return lines_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }

    // Overlay passes run in `order` (UI 0, touch controls 50, OnGUI 100, debug overlay 200).
    using OverlayPass = std::function<void(ScreenBatch&)>;
    int AddOverlayPass(int order, OverlayPass pass);  // returns a token
    void RemoveOverlayPass(int token);

    // Draw repeated meshes as instanced batches (on by default; benchmarks compare both).
    bool batching = true;

    // Where frames go: framebuffer 0 of the current context (a window) or an off-screen target.
    void SetWindowOutput(int width, int height);
    void SetOffscreenOutput(int width, int height);
    bool hasOutput() const { return outputKind_ != Output::None; }
    void ClearOutput() { outputKind_ = Output::None; }
    // Reads the last frame of the off-screen target (RGBA8, first row at the top).
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error);

    // Makes sure this system is on the running engine's list (idempotent).
    void JoinEngine();

    // Phase 8 (also called directly by the screenshot path, which draws the state of the last frame).
    void Render() override;
    // Drops GL objects (the context is going away).
    void ReleaseGraphics();

    ~RenderSystem() override;

private:
    RenderSystem();
    enum class Output { None, Window, Offscreen };
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<LineRenderer*> lines_;
    std::vector<ParticleSystem*> particles_;
    struct Pass {
        int order, token;
        OverlayPass fn;
    };
    std::vector<Pass> passes_;
    int nextToken_ = 1;
    Output outputKind_ = Output::None;
    int outWidth_ = 0, outHeight_ = 0;
    std::unique_ptr<GLRenderer> gl_;
    ScreenBatch batch_;
};
