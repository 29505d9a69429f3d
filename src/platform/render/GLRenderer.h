#pragma once
// The OpenGL side of the renderer (internal to the render module): shaders, GPU copies of meshes
// and textures, render targets, and the draw calls of one frame. Needs a current GL 3.3 core (or
// newer) context; uses only what OpenGL ES 3.0 also has (instancing, vertex array objects,
// framebuffer objects, GLSL 3.30 without geometry or tessellation stages).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Camera;
class RenderSystem;
class ScreenBatch;
struct FrameStats;

class GLRenderer {
public:
    static constexpr int kDefaultFramebuffer = 0;
    static constexpr int kOffscreen = -1;
    struct Frame {
        int framebuffer = kOffscreen;
        int width = 1280, height = 720;
        bool batching = true;
        float resolutionScale = 1;  // window output: the 3D scene is drawn this much smaller, then scaled up
        float drawDistance = 0;     // renderers farther than this from the camera are skipped (0: no limit)
    };

    GLRenderer();
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    void BeginFrame(const Frame& frame, FrameStats& stats);
    void ClearToSky();
    void DrawCamera(Camera& camera, RenderSystem& scene, FrameStats& stats);
    void DrawScreenBatch(const ScreenBatch& batch, FrameStats& stats);
    void EndFrame();
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
