#pragma once
// The gameplay camera's orbit around the hero (on the "Main Camera" object).
//
// Each late frame: the framing follows shootPos (aiming = over the shoulder), the look axes turn
// the raw yaw/pitch (a fixed 0.02 per frame, so keyboard look is frame-rate dependent on purpose),
// the crosshair ray finds what is under the crosshair and applies a pending hero gunshot to it,
// then pitch is clamped and distance, angles, sway point and position are smoothed in layers.
// Something on lineOfSightMask between the hero and the camera pulls it in, never closer than
// just outside the hero's capsule; looking up stops where the camera would go under the ground the
// hero stands on, and the camera never sinks below that ground. The crosshair is
// drawn in OnGUI; an underwater overlay shows while the camera's own trigger volume is in water.
// Frozen while paused or after game over. A gunshot's shake (Shake, through CameraShakePort) offsets
// the camera from where the orbit puts it, at random within the shot's force in the camera's own
// axes, dying away within about half a second; the orbit's smoothing never sees the offset.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Texture.h"
#include "state/CameraShakePort.h"

class PlayerCamera : public Behaviour, public CameraShakePort {
    GP_OBJECT(PlayerCamera, Behaviour)
public:
    // Scene data.
    LayerMask lineOfSightMask = 0;  // layers that block the view of the hero; none by default
    // The sway point and the position are smoothed with one shared velocity (posVelocity), so
    // the follow is only tight when both times are short: about 0.05 s keeps a camera within a
    // few tenths of its framing behind a sprinting hero; the defaults trail it by metres.
    float smoothTime = 0.15f;   // orbit angles and position (s)
    float smoothRotate = 0.1f;  // the aim-sway point targetPos (s)
    float xSpeed = 150;
    float ySpeed = 150;
    float yMinLimit = -40;
    float yMaxLimit = 60;
    float cameraDistance = 2.5f;
    Vector3 targetOffset;  // x sideways, y up
    float ShotingCameraDistanc = 0;
    Vector3 ShootingtargetOffset;
    bool visibleMouseCursor = true;
    Ref<Texture> crosshairImage;
    Ref<Texture> crosshairImage2;  // a target is under the crosshair
    Ref<GameObject> waterImage;
    std::vector<Prefab> hiteEffect;  // [0] spawned on a target killed by gunfire
    Ref<Transform> crosshairPos;     // kept for the scene; unused

    // Run time.
    Ref<Transform> target;
    float x = 0, y = 0, z = 0;
    float xSmooth = 0, ySmooth = 0, zSmooth = 0;
    float xSmooth2 = 0, ySmooth2 = 0;
    float distance = 10;
    float xVelocity = 0, yVelocity = 0, zVelocity = 0;
    float xSmooth2Velocity = 0, ySmooth2Velocity = 0;
    float distanceVelocity = 0;
    Vector3 posVelocity;  // shared by the sway-point and the position smoothing
    Vector3 targetPos;
    Quaternion rotation = Quaternion::identity();
    float temp_CameraDistance = 0;
    Vector3 temp_offset;
    Vector3 position;
    bool humanFront = false;
    Vector3 shakeForce;   // the shake still to come, per camera axis (m); dies away
    Vector3 shakeOffset;  // the offset applied on the last late frame

    void CameraShootingPos();
    void CameraNormalPos();
    // A swing between -angle/2 and +angle/2 over time.
    float CameraMotion(float speed, float angle);
    static float ClampAngle(float angle, float min, float max);
    // Distance along direction to the first obstacle on lineOfSightMask, at most `distance`.
    float AdjustLineOfSight(const Vector3& origin, const Vector3& direction);

    void Shake(const Vector3& force) override;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void LateUpdate() override;
    void OnGUI() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<PlayerCamera>& m);

private:
    void CrosshairRay();
    // The closest the camera comes to the hero's axis: just outside its capsule.
    float NearestToHero() const;
    // The height of the ground under the hero, if the orbit can reach it.
    bool GroundUnderHero(float& height) const;
    // The pitch below which a camera `reach` from the pivot would be under that ground.
    float LowestPitchAboveGround(float ground, float reach) const;
};
