#pragma once
// Cameras. The enabled camera on an active object tagged "MainCamera" is Camera::main(). Cameras
// draw in depth order (lower first); one with a targetTexture draws into it (the minimap) before
// the screen cameras. Viewport coordinates are 0..1 from the bottom-left of the camera's rect;
// screen coordinates are pixels from the bottom-left of the screen (Screen::width/height) or of
// the target texture. The ray helpers use only the transform and these fields: no GL is needed.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Math.h"
#include "platform/render/Texture.h"

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
GP_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

class Camera : public Behaviour {
    GP_OBJECT(Camera, Behaviour)
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    Rect rect{0, 0, 1, 1};  // normalized viewport of the target
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    LayerMask cullingMask = -1;
    Ref<RenderTexture> targetTexture;

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    static Camera* main();
    static std::vector<Camera*> allCameras();  // enabled ones, in depth order

    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;
    float aspect() const;

    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;

    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    // x, y in pixels; z is the distance in front of the camera along its forward axis.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;  // z: distance along forward
};
