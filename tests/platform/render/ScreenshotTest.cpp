// A small scene drawn headless (EGL surfaceless): the pixels where the test put objects show their
// colours. Tolerant: the dominant channel, not exact values.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameStats.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"

namespace {
struct Pixel {
    int r, g, b;
};

// A test places objects with Put, draws and reads back the frame with Grab, then looks up pixels
// with At. At reads the buffer and height that Grab filled, so it needs a Grab after the last
// change to the scene. The camera looks along +z from (0, 1, -6), so points with x = 0 and y = 1
// land in the middle of the picture.
class HeadlessFrame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Without a headless context the test body is skipped, but TearDown still runs.
        if (!GraphicsContext::MakeHeadlessCurrent(error)) GTEST_SKIP() << "no headless GL here: " << error;
        Screen::SetSize(320, 180);
        // Render settings are static, so values left by an earlier test are cleared before the
        // scene is built.
        RenderSettings::ResetToDefaults();
        auto* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->transform().SetPosition({0, 1, -6});
        cam = camGo->AddComponent<Camera>();
        auto* sun = GameObject::Create("Sun");
        // Tilted 50 degrees down while still heading along +z, so the light also falls on the
        // faces turned to the camera, which are the ones the tests sample.
        sun->transform().SetRotation(Quaternion::Euler(50, 0, 0));
        sun->AddComponent<Light>();
    }
    void TearDown() override {
        Screen::SetSize(1280, 720);
        // Batching is a switch on the shared render system, and one test turns it off.
        RenderSystem::Get().batching = true;
    }

    // The mesh name also names the object. The renderer is returned so that a test can disable it,
    // scale it or give it a material.
    MeshRenderer* Put(const char* mesh, Vector3 at, Color c) {
        auto* go = GameObject::Create(mesh);
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->color = c;
        return r;
    }

    void Grab() {
        std::string error;
        ASSERT_TRUE(Screenshot::CapturePixels(rgba, w, h, error)) << error;
        // The size has to match SetUp, since it shows that the buffer holds the whole screen at
        // one pixel per screen unit.
        ASSERT_EQ(w, 320);
        ASSERT_EQ(h, 180);
    }
    // The pixel where a world point lands (screen origin bottom-left; rows are stored top first).
    Pixel At(Vector3 world) const {
        const Vector3 s = cam->WorldToScreenPoint(world);
        // Flips the row: screen position (160, 90) reads row 180 - 1 - 90 = 89, at byte (89 * 320
        // + 160) * 4 = 114560. There is no bounds check, so the point must project inside the
        // frame.
        const int x = static_cast<int>(s.x), y = h - 1 - static_cast<int>(s.y);
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }

    EngineScope scope;
    Camera* cam = nullptr;
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
};
}  // namespace

TEST_F(HeadlessFrame, ObjectsShowTheirColoursWhereTheyStand) {
    Put("Cube", {-2, 1, 0}, {1, 0, 0});
    Put("Sphere", {2, 1, 0}, {0, 1, 0});
    Put("Cylinder", {0, 1, 3}, {0, 0, 1});
    scope.Frames(1);
    Grab();
    // Each sample lies on the surface nearest the camera: half a unit in front of the centre, so z
    // = -0.5 for the objects at z = 0 and 2.5 for the cylinder at z = 3.
    const Pixel red = At({-2, 1, -0.5f}), green = At({2, 1, -0.5f}), blue = At({0, 1, 2.5f});
    EXPECT_GT(red.r, 80);
    // Three times the other channel plus 10: the margin keeps a nearly black pixel from passing as
    // red.
    EXPECT_GT(red.r, red.g * 3 + 10);
    EXPECT_GT(green.g, 80);
    EXPECT_GT(green.g, green.r * 3 + 10);
    EXPECT_GT(blue.b, 60);
    EXPECT_GT(blue.b, blue.r * 3 + 10);
    // Above everything: the sky gradient, bluish and bright.
    const Pixel sky = At({0, 12, 20});
    // The sampled point is 11 above the camera at depth 26, a slope of 0.42. That is under tan 30
    // = 0.58, so with the default field of view it is still in the frame.
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, 150);
}

TEST_F(HeadlessFrame, DisabledRendererAndSolidBackgroundLeaveTheClearColour) {
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {1, 1, 0, 1};
    MeshRenderer* r = Put("Cube", {0, 1, 0}, {0, 0, 1});
    r->SetEnabled(false);
    Grab();
    // Sampled where the front of the cube would be. The background has no blue, so a cube drawn by
    // mistake would show up in b.
    const Pixel p = At({0, 1, -0.5f});
    EXPECT_GT(p.r, 240);
    EXPECT_GT(p.g, 240);
    EXPECT_LT(p.b, 20);
}

TEST_F(HeadlessFrame, BatchingDrawsRepeatedMeshesInOneCall) {
    // 15 cubes and 15 spheres alternate on a grid of six columns and five rows; i / 6 is an
    // integer division that gives the row. They share one colour, so the mesh is the only thing
    // that splits them into batches.
    for (int i = 0; i < 30; ++i)
        Put(i % 2 ? "Cube" : "Sphere", {-3.0f + (i % 6), 0.5f * (i / 6), 4}, {1, 1, 1});
    Grab();
    // Copied before the next Grab, which replaces the last frame's numbers.
    const FrameStats batched = FrameStats::last();
    RenderSystem::Get().batching = false;
    Grab();
    const FrameStats single = FrameStats::last();
    EXPECT_EQ(batched.renderers, 30);
    EXPECT_EQ(single.renderers, 30);
    EXPECT_EQ(batched.triangles, single.triangles);
    // Two different meshes, so at most one call for each. Without batching every renderer needs
    // its own, while the triangle count stays the same.
    EXPECT_LE(batched.drawCalls, 2);
    EXPECT_GE(single.drawCalls, 30);
}

TEST_F(HeadlessFrame, ScreenshotWritesAPng) {
    Put("Plane", {0, 0, 0}, {0.6f, 0.6f, 0.6f});
    Put("Cube", {-2, 1, 0}, {1, 0, 0});
    Put("Sphere", {2, 1, 0}, {0, 1, 0});
    Put("Capsule", {0, 1, 3}, {0, 0, 1});
    const auto path = std::filesystem::temp_directory_path() / "gp_render_test" / "shot.png";
    // Removes the result of an earlier run, so that an old file cannot make the test pass.
    std::filesystem::remove(path);
    std::string error;
    ASSERT_TRUE(Screenshot::Capture(path.string(), error)) << error;
    EXPECT_GT(std::filesystem::file_size(path), 100u);
}

TEST_F(HeadlessFrame, TextureOffsetSetAtRunTimeAndLinesShow) {
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    // A 2 x 1 texture: red on the left, blue on the right, on an unlit 4 x 4 quad facing the camera.
    Texture tex(2, 1);
    tex.SetPixel(0, 0, {1, 0, 0, 1});
    tex.SetPixel(1, 0, {0, 0, 1, 1});
    // Point filtering keeps the two texels from blending, so each half of the quad has one pure
    // colour.
    tex.filterMode = FilterMode::Point;
    Material mat;
    mat.mainTexture.Reset(&tex);
    mat.unlit = true;
    MeshRenderer* quad = Put("Quad", {0, 1, 0}, Color::white());
    quad->transform().SetLocalScale({4, 4, 1});
    quad->material.Reset(&mat);
    Grab();
    // The quad spans x from -2 to 2, so x = -1 is at u = 0.25, the middle of the red texel, and x
    // = 1 is at u = 0.75 in the blue one.
    EXPECT_GT(At({-1, 1, 0}).r, 200);
    EXPECT_GT(At({1, 1, 0}).b, 200);
    mat.mainTextureOffset = {0.5f, 0};  // half a tile over: the halves swap
    Grab();
    EXPECT_GT(At({-1, 1, 0}).b, 200);
    // Here u = 0.75 + 0.5 = 1.25, which wraps round to 0.25 and so shows red.
    EXPECT_GT(At({1, 1, 0}).r, 200);

    auto* lineGo = GameObject::Create("Line");
    auto* line = lineGo->AddComponent<LineRenderer>();
    // One unit nearer to the camera than the quad and inside its height of -1 to 3, so the line
    // has to be drawn over the quad, not beside it.
    line->positions = {{-3, 2.5f, -1}, {3, 2.5f, -1}};
    line->startWidth = line->endWidth = 0.4f;
    line->startColor = line->endColor = {0, 1, 0, 1};
    Grab();
    const Pixel p = At({0, 2.5f, -1});
    EXPECT_GT(p.g, 200);
    EXPECT_LT(p.r, 50);
    // The material and texture are locals that the quad would outlive, so they are detached first.
    quad->material.Reset();
}

TEST_F(HeadlessFrame, QualityDrawDistanceSkipsFarRenderers) {
    Put("Cube", {-2, 1, 0}, {1, 0, 0});
    MeshRenderer* far = Put("Cube", {0, 1, 400}, {0, 1, 0});
    // Made large so that it would be easily visible. Its front face is about 376 from the camera,
    // between the two draw distances, so distance alone decides whether it is counted.
    far->transform().SetLocalScale({60, 60, 60});
    QualitySettings::SetQualityLevel(0);  // built-in low: 150 m
    Grab();
    EXPECT_EQ(FrameStats::last().renderers, 1);
    QualitySettings::SetQualityLevel(2);  // high: 600 m
    Grab();
    EXPECT_EQ(FrameStats::last().renderers, 2);
    // The quality level is static, so it is set back to the middle one for later tests.
    QualitySettings::SetQualityLevel(1);
}

TEST_F(HeadlessFrame, FogHidesDistanceAndParticlesShow) {
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0, 1, 0, 1};
    RenderSettings::fogStartDistance = 10;
    // Fog grows from none at 10 to full at 40. The near cube's face is 5.5 from the camera and the
    // particles are 4 away, both clear of it; the far cube's face is at 62, so it is all fog.
    RenderSettings::fogEndDistance = 40;
    MeshRenderer* nearCube = Put("Cube", {-1.5f, 1, 0}, {1, 0, 0});
    MeshRenderer* farCube = Put("Cube", {6, 1, 60}, {1, 0, 0});
    farCube->transform().SetLocalScale({8, 8, 8});
    (void)nearCube;
    // A burst of orange particles hanging in front of the camera on the right.
    auto* fx = GameObject::Create("Sparks");
    fx->transform().SetPosition({1.5f, 1, -2});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->Stop(true);
    // With no speed the particles stay where they were emitted, at the point sampled below.
    ps->startSpeed = 0;
    ps->startSize = ps->endSize = 1.2f;
    ps->startColor = ps->endColor = {1, 0.5f, 0, 1};
    ps->startLifetime = 10;
    ps->Emit(5);
    Grab();
    // The far cube is 8 across and centred at z = 60, so its front face is at 56.
    const Pixel nearPx = At({-1.5f, 1, -0.5f}), farPx = At({6, 1, 56}), sparks = At({1.5f, 1, -2});
    EXPECT_GT(nearPx.r, 150) << "inside the fog start: its own colour";
    EXPECT_LT(nearPx.g, 30);
    EXPECT_GT(farPx.g, 220) << "beyond the fog end: the fog colour";
    EXPECT_LT(farPx.r, 30);
    EXPECT_GT(sparks.r, 200);
    EXPECT_GT(sparks.g, 90);
    // Half green is about 128, so the bounds of 90 and 170 tell orange from both red and yellow.
    EXPECT_LT(sparks.g, 170);
    EXPECT_LT(sparks.b, 40);
    RenderSettings::ResetToDefaults();
}

TEST_F(HeadlessFrame, SeeThroughParticlesLeaveTheFrameOpaque) {
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.2f, 0.2f, 0.2f, 1};
    // Dark half-transparent smoke in front of the grey background: the picture shows a darker grey,
    // and the frame stays opaque there (a half-transparent frame comes out pale over white).
    auto* fx = GameObject::Create("Smoke");
    fx->transform().SetPosition({0, 1, -2});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->Stop(true);
    ps->startSpeed = 0;
    ps->startSize = ps->endSize = 1.5f;
    ps->startColor = ps->endColor = {0, 0, 0, 0.5f};
    ps->startLifetime = 10;
    // Just one particle: a second layer would halve the grey again, to about 13, below the lower
    // bound.
    ps->Emit(1);
    Grab();
    // Reads the buffer directly because Pixel carries no alpha.
    const Vector3 s = cam->WorldToScreenPoint({0, 1, -2});
    const int x = static_cast<int>(s.x), y = h - 1 - static_cast<int>(s.y);
    const unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    // The background is 0.2 * 255 = 51 and half of it is about 25, so 15 to 40 rules out both the
    // bare background and solid black.
    EXPECT_LT(p[0], 40) << "half of the grey background shows through";
    EXPECT_GT(p[0], 15);
    // Blending alpha like the colours would give 0.5 * 0.5 + 0.5 = 0.75, or about 191, in place of
    // 255.
    EXPECT_EQ(p[3], 255);
}
