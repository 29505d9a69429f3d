// Camera ray helpers against rays worked out by hand, for both projections. No GL context.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"

namespace {
// Compares each axis on its own, so a failure names the component that is off. The default
// tolerance leaves room for float rounding in the tangent and the camera's own maths. The reported
// location is inside this helper, which is why the loops below set SCOPED_TRACE.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// One camera at the default pose on an untagged object. The engine scope is a member, so it exists
// before SetUp creates the object and is destroyed after TearDown; go and cam are plain pointers
// that the fixture does not delete.
class CameraRays : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        go = GameObject::Create("Cam");
        cam = go->AddComponent<Camera>();
    }
    // The screen size is static and outlives the fixture, so it is put back for whatever test runs
    // next.
    void TearDown() override { Screen::SetSize(1280, 720); }
    EngineScope scope;
    GameObject* go = nullptr;
    Camera* cam = nullptr;
};

struct RayCase {
    const char* what;
    Vector3 screen;     // pixels
    Vector3 origin;     // expected
    Vector3 direction;  // expected, unnormalized
};
}  // namespace

TEST_F(CameraRays, PerspectiveRaysThroughScreenPoints) {
    // Camera at (0, 2, -10) looking down +z, 60 degree vertical field of view, 16:9.
    go->transform().SetPosition({0, 2, -10});
    cam->fieldOfView = 60;
    cam->nearClipPlane = 0.5f;
    // Half the field of view gives the half height of the view at distance 1. Times the aspect of
    // 1.7778 it gives the half width, about 1.0264.
    const float t = std::tan(30.0f * 3.14159265f / 180.0f);  // 0.57735
    const float a = 1280.0f / 720.0f;
    // Rays start on the near plane, not at the eye: z is -10 + 0.5 = -9.5, and the corner offsets
    // are the slopes times 0.5. For "quarter", pixel (320, 540) is viewport (0.25, 0.75), or
    // (-0.5, 0.5) measured from the centre, hence half the corner slopes and 0.25 at the origin.
    const RayCase cases[] = {
        {"centre", {640, 360, 0}, {0, 2, -9.5f}, {0, 0, 1}},
        {"top right", {1280, 720, 0}, {0.5f * t * a, 2 + 0.5f * t, -9.5f}, {t * a, t, 1}},
        {"bottom left", {0, 0, 0}, {-0.5f * t * a, 2 - 0.5f * t, -9.5f}, {-t * a, -t, 1}},
        {"quarter", {320, 540, 0}, {-0.25f * t * a, 2 + 0.25f * t, -9.5f}, {-0.5f * t * a, 0.5f * t, 1}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Ray r = cam->ScreenPointToRay(c.screen);
        ExpectNear(r.origin, c.origin);
        ExpectNear(r.direction, c.direction.normalized());
    }
}

TEST_F(CameraRays, PerspectiveFollowsCameraRotation) {
    // Turned 90 degrees right: forward is +x, right is -z.
    go->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    // The middle of the right edge, so only the horizontal slope counts. The field of view is left
    // alone here, so the expected value depends on the default being 60 degrees.
    const Ray r = cam->ViewportPointToRay({1, 0.5f, 0});
    const float t = std::tan(30.0f * 3.14159265f / 180.0f) * 1280.0f / 720.0f;
    ExpectNear(r.direction, Vector3(1, 0, -t).normalized());
}

TEST_F(CameraRays, OrthographicRaysAreParallelAndOffset) {
    go->transform().SetPosition({10, 5, 0});
    go->transform().SetRotation(Quaternion::Euler(90, 0, 0));  // looking straight down, up is +z
    cam->orthographic = true;
    cam->orthographicSize = 4;
    cam->nearClipPlane = 1;
    // orthographicSize is half the view height, so the half width is 4 * 16 / 9, about 7.11. The
    // origins sit one near-plane distance below the camera, at y = 5 - 1 = 4.
    const float halfW = 4 * 1280.0f / 720.0f;
    const RayCase cases[] = {
        {"centre", {640, 360, 0}, {10, 4, 0}, {0, -1, 0}},
        {"right edge", {1280, 360, 0}, {10 + halfW, 4, 0}, {0, -1, 0}},
        {"top edge", {640, 720, 0}, {10, 4, 4}, {0, -1, 0}},
        {"bottom left", {0, 0, 0}, {10 - halfW, 4, -4}, {0, -1, 0}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Ray r = cam->ScreenPointToRay(c.screen);
        ExpectNear(r.origin, c.origin);
        ExpectNear(r.direction, c.direction);
    }
}

TEST_F(CameraRays, WorldToScreenPointInvertsTheRay) {
    go->transform().SetPosition({1, 2, 3});
    go->transform().SetRotation(Quaternion::Euler(20, -35, 0));
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        for (Vector3 s : {Vector3(100, 650, 0), Vector3(640, 360, 0), Vector3(1200, 40, 0)}) {
            const Ray r = cam->ScreenPointToRay(s);
            // Any point along the ray must project back to the pixel it came from, so the distance
            // of 25 is arbitrary.
            const Vector3 world = r.GetPoint(25);
            const Vector3 back = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, s.x, 1e-2f) << (ortho ? "ortho" : "perspective");
            EXPECT_NEAR(back.y, s.y, 1e-2f) << (ortho ? "ortho" : "perspective");
            EXPECT_GT(back.z, 0) << "in front of the camera";
        }
    }
}

TEST_F(CameraRays, ViewportRectAndTargetTextureSetThePixelSpace) {
    cam->rect = {0.5f, 0, 0.5f, 1};  // right half of the screen
    // The rect covers pixels 640 to 1280, so its centre is at x = 960 in full-screen pixels.
    const Ray centre = cam->ScreenPointToRay({960, 360, 0});
    ExpectNear(centre.direction, {0, 0, 1});
    RenderTexture rt(256, 128);
    cam->rect = {0, 0, 1, 1};
    cam->targetTexture.Reset(&rt);
    EXPECT_EQ(cam->pixelWidth(), 256);
    // With a target texture the pixel space is the texture's, 256 / 128 = 2, and the 16:9 screen
    // no longer matters.
    EXPECT_NEAR(cam->aspect(), 2.0f, 1e-6f);
    ExpectNear(cam->ScreenPointToRay({128, 64, 0}).direction, {0, 0, 1});
    // The texture is a local and the camera outlives it, so it is detached before it goes away.
    cam->targetTexture.Reset();
}

TEST_F(CameraRays, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr) << "untagged";
    auto* other = GameObject::Create("Main");
    other->tag = "MainCamera";
    auto* mainCam = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), mainCam);
    mainCam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr) << "disabled";
    // Enabled again so that the next null result can only come from the inactive object.
    mainCam->SetEnabled(true);
    other->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr) << "inactive object";
}
