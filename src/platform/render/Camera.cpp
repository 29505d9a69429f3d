/*
 * Turns a camera's transform and lens fields into matrices, rays and point conversions, and keeps
 * enabled cameras registered with RenderSystem. pixelRect is the base: aspect, the projection and
 * the screen conversions derive from it, so they follow the target texture's size when one is set
 * and the Screen size otherwise. Results are computed on each call, so a changed field takes
 * effect at once.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/device/Screen.h"
#include "platform/render/RenderSystem.h"

GP_REGISTER(Camera)

void Camera::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("fieldOfView", fieldOfView);
    f("orthographic", orthographic);
    f("orthographicSize", orthographicSize);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("depth", depth);
    f("rect", rect);
    f("clearFlags", clearFlags);
    f("backgroundColor", backgroundColor);
    f("cullingMask", cullingMask);
    f("targetTexture", targetTexture);
}

void Camera::OnEnable() { RenderSystem::Get().Add(this); }
void Camera::OnDisable() { RenderSystem::Get().Remove(this); }

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = RenderSystem::Get().cameras();
    // The sort is stable, so cameras of equal depth keep the order RenderSystem lists them in.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    // With several tagged cameras the first in RenderSystem's list wins, whatever its depth.
    // Callers must expect null when none is tagged.
    for (Camera* c : RenderSystem::Get().cameras())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

Rect Camera::pixelRect() const {
    const float w =
        targetTexture ? static_cast<float>(targetTexture->width) : static_cast<float>(Screen::width());
    const float h =
        targetTexture ? static_cast<float>(targetTexture->height) : static_cast<float>(Screen::height());
    // A rect of {0.5, 0, 0.5, 1} on an 800 x 600 target gives {400, 0, 400, 600}.
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }
float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (!orthographic) return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
    const float h = orthographicSize, w = h * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::View(transform().position(), transform().rotation());
}

// The camera-local point on the plane at distance `z` for a viewport point.
static Vector3 LocalPoint(const Camera& c, float vx, float vy, float z) {
    // Viewport 0..1 becomes -1..1 about the view centre: 0.75 becomes 0.5.
    const float nx = 2 * vx - 1, ny = 2 * vy - 1;
    if (c.orthographic) return {nx * c.orthographicSize * c.aspect(), ny * c.orthographicSize, z};
    const float t = std::tan(c.fieldOfView * Mathf::Deg2Rad * 0.5f);
    return {nx * t * c.aspect() * z, ny * t * z, z};
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    const Vector3 nearLocal = LocalPoint(*this, v.x, v.y, nearClipPlane);
    // The second point lies one unit deeper, so the difference is the ray's direction. The ray
    // starts on the near plane, not at the camera's position.
    const Vector3 farLocal = LocalPoint(*this, v.x, v.y, nearClipPlane + 1);
    const Quaternion rot = transform().rotation();
    const Vector3 origin = transform().position() + rot * nearLocal;
    return Ray(origin, rot * (farLocal - nearLocal));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    // In camera space z is the distance along forward. A negative z marks a point behind the
    // camera, where the perspective divide mirrors x and y, so check z before using them.
    const Vector3 local = Quaternion::Inverse(transform().rotation()) * (world - transform().position());
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect();
        return {(local.x / w + 1) * 0.5f, (local.y / h + 1) * 0.5f, local.z};
    }
    const float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // A point exactly in the camera plane has no projection; keep it finite.
    const float z = std::abs(local.z) < 1e-6f ? 1e-6f : local.z;
    // With a 90 degree field of view t is 1, so at aspect 1 the local point (1, 0, 2) gives x = (1
    // / 2 + 1) / 2 = 0.75.
    return {(local.x / (z * t * aspect()) + 1) * 0.5f, (local.y / (z * t) + 1) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    return transform().position() + transform().rotation() * LocalPoint(*this, v.x, v.y, v.z);
}
