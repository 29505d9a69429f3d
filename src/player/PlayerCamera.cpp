#include "player/PlayerCamera.h"

#include "city/activateOBjects.h"
#include "platform/anim/Animator.h"
#include "platform/core/FrameStep.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "platform/device/Screen.h"
#include "platform/input/Cursor.h"
#include "platform/input/Input.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/GUI.h"
#include "state/GlobalConstant.h"
#include "state/StatusInGame.h"
#include "vehicles/BikeRiderDeathController.h"
#include "weapons/BottleEffectController.h"
#include "weapons/EffectsPool.h"

GP_REGISTER(PlayerCamera)

namespace {

// Keyboard and touch look both turn by a fixed share of the axis per frame, not per second.
constexpr float kLookStep = 0.02f;
// The crosshair ray reaches as far as anything in the city can be.
constexpr float kCrosshairRange = 5e7f;
constexpr float kHitEffectLifetime = 1.0f;
// How far the camera keeps out of the hero's capsule, and above the ground under the hero.
constexpr float kHeroClearance = 0.2f;
constexpr float kGroundClearance = 0.2f;
constexpr float kGroundProbe = 0.5f;  // the ground ray starts this far above the hero's feet
// A shake loses this share of its force per second (e-folding), and stops below kShakeRest.
constexpr float kShakeDecay = 12.0f;
constexpr float kShakeRest = 1e-4f;

bool IsWater(const GameObject& go) { return go.CompareTag("water") || go.CompareTag("pool"); }

StatusInGame* StatusOf(GameObject& go) {
    if (auto* s = go.GetComponent<StatusInGame>()) return s;
    return go.GetComponentInParent<StatusInGame>();
}

}  // namespace

void PlayerCamera::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("lineOfSightMask", lineOfSightMask);
    f("smoothTime", smoothTime);
    f("smoothRotate", smoothRotate);
    f("xSpeed", xSpeed);
    f("ySpeed", ySpeed);
    f("yMinLimit", yMinLimit);
    f("yMaxLimit", yMaxLimit);
    f("cameraDistance", cameraDistance);
    f("targetOffset", targetOffset);
    f("ShotingCameraDistanc", ShotingCameraDistanc);
    f("ShootingtargetOffset", ShootingtargetOffset);
    f("visibleMouseCursor", visibleMouseCursor);
    f("crosshairImage", crosshairImage);
    f("crosshairImage2", crosshairImage2);
    f("waterImage", waterImage);
    f("hiteEffect", hiteEffect);
    f("crosshairPos", crosshairPos);
    f("target", target);
    f("x", x);
    f("y", y);
    f("z", z);
    f("xSmooth", xSmooth);
    f("ySmooth", ySmooth);
    f("zSmooth", zSmooth);
    f("xSmooth2", xSmooth2);
    f("ySmooth2", ySmooth2);
    f("distance", distance);
    f("xVelocity", xVelocity);
    f("yVelocity", yVelocity);
    f("zVelocity", zVelocity);
    f("xSmooth2Velocity", xSmooth2Velocity);
    f("ySmooth2Velocity", ySmooth2Velocity);
    f("distanceVelocity", distanceVelocity);
    f("posVelocity", posVelocity);
    f("targetPos", targetPos);
    f("rotation", rotation);
    f("temp_CameraDistance", temp_CameraDistance);
    f("temp_offset", temp_offset);
    f("position", position);
    f("humanFront", humanFront);
    f("shakeForce", shakeForce);
    f("shakeOffset", shakeOffset);
}

void PlayerCamera::VisitMethods(MethodTable<PlayerCamera>& m) {
    m("CameraShootingPos", &PlayerCamera::CameraShootingPos);
    m("CameraNormalPos", &PlayerCamera::CameraNormalPos);
}

void PlayerCamera::CameraShootingPos() {
    cameraDistance = ShotingCameraDistanc;
    targetOffset = ShootingtargetOffset;
}

void PlayerCamera::CameraNormalPos() {
    cameraDistance = temp_CameraDistance;
    targetOffset = temp_offset;
}

float PlayerCamera::CameraMotion(float speed, float angle) {
    return Mathf::PingPong(Time::time * speed, angle) - angle / 2;
}

float PlayerCamera::ClampAngle(float angle, float min, float max) {
    return Mathf::ClampAngle(angle, min, max);
}

float PlayerCamera::AdjustLineOfSight(const Vector3& origin, const Vector3& direction) {
    RaycastHit hit;
    if (Physics::Raycast(origin, direction, hit, distance, lineOfSightMask)) return hit.distance;
    return distance;
}

float PlayerCamera::NearestToHero() const {
    float radius = 0;
    if (auto* capsule = target ? target->GetComponent<CapsuleCollider>() : nullptr) {
        const Vector3 scale = capsule->transform().lossyScale();
        radius = capsule->radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    }
    // The framing's 0.1 toward the hero is taken back, then the capsule and the clearance.
    return 0.1f + radius + kHeroClearance;
}

bool PlayerCamera::GroundUnderHero(float& height) const {
    // Straight down from a little above the hero's feet, as far as the orbit can reach; the hero's own
    // colliders are not ground.
    const Vector3 from = target->position() + Vector3(0, kGroundProbe, 0);
    const float reach = kGroundProbe + std::max(distance, 0.0f) + 1;
    for (const RaycastHit& hit : Physics::RaycastAll(
             from, Vector3::down(), reach, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
        if (hit.collider && hit.collider->transform().IsChildOf(*target)) continue;
        height = hit.point.y;
        return true;
    }
    return false;
}

float PlayerCamera::LowestPitchAboveGround(float ground, float reach) const {
    // The camera sits reach x sin(pitch) above the pivot (below it for a negative pitch).
    const float pivotY = target->position().y + targetPos.y;
    if (reach <= 0) return yMinLimit;
    const float s = Mathf::Clamp((ground + kGroundClearance - pivotY) / reach, -1.0f, 1.0f);
    return std::asin(s) * Mathf::Rad2Deg;
}

void PlayerCamera::Awake() { CameraShakePort::Register(*this, *this); }

void PlayerCamera::OnDestroy() { CameraShakePort::Clear(*this); }

void PlayerCamera::Shake(const Vector3& force) {
    // Shots in quick succession keep the strongest force rather than adding up.
    shakeForce = {std::max(shakeForce.x, std::fabs(force.x)), std::max(shakeForce.y, std::fabs(force.y)),
                  std::max(shakeForce.z, std::fabs(force.z))};
}

void PlayerCamera::Start() {
    GlobalConstant::isPause = false;
    position = transform().position();
    temp_CameraDistance = cameraDistance;
    temp_offset = targetOffset;
    GameObject* hero = GameObject::FindWithTag("Player");
    target = hero ? &hero->transform() : nullptr;
    Cursor::visible = visibleMouseCursor;
    const Vector3 angles = transform().eulerAngles();
    x = angles.y;
    // Pitch as a signed angle, so a camera placed looking slightly up starts just above the
    // horizon instead of at the bottom limit (the engine reports 0..360).
    y = angles.x > 180 ? angles.x - 360 : angles.x;
    // The orbit begins at the placement's angles rather than swinging in from zero.
    xSmooth = x;
    ySmooth = y;
}

void PlayerCamera::LateUpdate() {
    if (GlobalConstant::isGameOver || GlobalConstant::isPause || !target) return;

    if (GlobalConstant::shootPos) {
        cameraDistance = ShotingCameraDistanc;
        targetOffset = ShootingtargetOffset;
    } else {
        cameraDistance = temp_CameraDistance;
        targetOffset = temp_offset;
    }

    const int mode = VehicleInputManager::controlMode;
    if (mode == 1 || mode == 2) {
        const float mouseX = Input::GetAxis("Mouse X");
        const float mouseY = Input::GetAxis("Mouse Y");
        x += mouseX * xSpeed * kLookStep;
        y -= mouseY * ySpeed * kLookStep;
        // The aim sway follows the look rate with the keyboard scheme only.
        if (mode == 1) {
            xSmooth2 = FrameStep::SmoothDamp(xSmooth2, mouseX / 5, xSmooth2Velocity, 0.1f);
            ySmooth2 = FrameStep::SmoothDamp(ySmooth2, mouseY / 5, ySmooth2Velocity, 0.1f);
        }
    }

    CrosshairRay();

    // Clamped before smoothing, so the smoothed pitch only ever approaches the limit.
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    // Looking up pulls the camera in (by up to 1.33 at -40); looking down changes nothing.
    distance = FrameStep::SmoothDamp(distance, Mathf::Clamp(y / 30, -100.0f, 0.0f) + cameraDistance,
                                     distanceVelocity, 0.2f);
    const float nearest = NearestToHero();
    // Nor does looking up take the camera under the ground the hero stands on: the pitch stops
    // where the orbit would reach it.
    float ground = 0;
    const bool onGround = GroundUnderHero(ground);
    if (onGround)
        y = std::max(y, std::min(LowestPitchAboveGround(ground, std::max(distance, nearest)), yMaxLimit));
    xSmooth = FrameStep::SmoothDamp(xSmooth, x, xVelocity, smoothTime);
    ySmooth = FrameStep::SmoothDamp(ySmooth, y, yVelocity, smoothTime);
    rotation = Quaternion::Euler(ySmooth, xSmooth, 0);

    Transform& t = transform();
    const Vector3 sway = t.rotation() * Vector3(Mathf::Clamp(xSmooth2, -0.4f, 0.4f), 0, 0) +
                         Vector3(0, targetOffset.y - Mathf::Clamp(ySmooth2, -0.2f, 0.2f), 0);
    targetPos = FrameStep::SmoothDamp(targetPos, sway, posVelocity, smoothRotate);

    const Vector3 direction = rotation * Vector3::back();
    const Vector3 heroPos = target->position();
    // An obstacle right behind the hero pulls the camera in only to just outside the hero's capsule.
    const float sight = std::max(AdjustLineOfSight(targetPos + heroPos, direction), nearest);

    t.SetRotation(rotation);
    Vector3 desired =
        targetPos + heroPos + t.rotation() * Vector3(targetOffset.x, 0, 0.1f) + direction * sight;
    if (onGround) desired.y = std::max(desired.y, ground + kGroundClearance);
    // The same velocity as the sway point's: both springs share it by design. That shared spring
    // can swing the camera past its goal, so the ground is kept once more on the smoothed position.
    // The orbit smooths from where it put the camera, without last frame's shake.
    Vector3 position = FrameStep::SmoothDamp(t.position() - shakeOffset, desired, posVelocity, smoothTime);
    if (onGround) position.y = std::max(position.y, ground + kGroundClearance);
    shakeOffset = Vector3::zero();
    if (shakeForce.sqrMagnitude() > kShakeRest * kShakeRest) {
        shakeOffset = t.rotation() * Vector3(shakeForce.x * Random::Range(-1.0f, 1.0f),
                                             shakeForce.y * Random::Range(-1.0f, 1.0f),
                                             shakeForce.z * Random::Range(-1.0f, 1.0f));
        shakeForce = shakeForce * std::exp(-kShakeDecay * Time::deltaTime);
    } else {
        shakeForce = Vector3::zero();
    }
    t.SetPosition(position + shakeOffset);
}

void PlayerCamera::CrosshairRay() {
    Camera* cam = Camera::main();
    const Vector3 forward = cam ? cam->transform().forward() : transform().forward();
    // The hero's own volumes (his fists and shins swing into the view) never stop his shot.
    const auto pastTheHero = [](const RaycastHit& h) {
        const GameObject& body = h.transform ? h.transform->gameObject() : h.collider->gameObject();
        return !body.CompareTag("Player");
    };
    RaycastHit hit;
    if (!Physics::Raycast(transform().position(), forward * kCrosshairRange, hit, Physics::Infinity,
                          Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, pastTheHero)) {
        // A shot into the open sky is spent like one into scenery; left pending, it would kill
        // the next person the crosshair passes. The crosshair itself stays as it was.
        GlobalConstant::isFireing = false;
        return;
    }
    // The hit object is the body's, as for every hit in the game (a character's or car's root).
    GameObject& obj = hit.transform ? hit.transform->gameObject() : hit.collider->gameObject();

    if (obj.CompareTag("Human") || obj.CompareTag("Robot") || obj.CompareTag("Vehicle")) {
        humanFront = true;
        if (GlobalConstant::isFireing) {
            GlobalConstant::isFireing = false;
            // A bike's rider carries the controller on his own hit collider, under the bike's body.
            const bool rider =
                (hit.collider && BikeRiderDeathControllerCalls::Kill(hit.collider->gameObject())) ||
                BikeRiderDeathControllerCalls::Kill(obj);
            if (!rider) {
                if (StatusInGame* s = StatusOf(obj)) s->hp = 0;
            }
            if (obj.transform().childCount() > 0 && !hiteEffect.empty() && hiteEffect[0]) {
                Transform* child = obj.transform().GetChild(0);
                EffectsPool::SpawnOrCopy(hiteEffect[0], child->position(), child->rotation(),
                                         kHitEffectLifetime, {&obj.transform(), Vector3::zero(), false});
            }
        }
    } else if (obj.CompareTag("Bottle")) {
        if (GlobalConstant::isFireing) {
            GlobalConstant::isFireing = false;
            BottleEffectControllerCalls::BottleBlast(obj);
        }
    } else {
        GlobalConstant::isFireing = false;
        humanFront = false;
    }

    if (obj.CompareTag("man")) {
        Animator* anim = obj.GetComponent<Animator>();
        if (!anim) anim = obj.GetComponentInChildren<Animator>();
        if (anim) anim->SetBool("die", true);
        activateOBjectsCalls::BystanderKilled();
    }
}

void PlayerCamera::OnGUI() {
    if (GlobalConstant::isGameOver || GlobalConstant::isOnGunShopingPoint || GlobalConstant::isPause ||
        GlobalConstant::isguide || GlobalConstant::isGameSuccess)
        return;
    if (!crosshairImage) return;
    Texture* image = humanFront ? crosshairImage2.get() : crosshairImage.get();
    if (!image) return;
    const int w = crosshairImage->width;
    const int h = crosshairImage->height;
    // Top-left pixel rectangle, centred with integer halves.
    const Rect rect{static_cast<float>(Screen::width() / 2 - w / 2),
                    static_cast<float>(Screen::height() / 2 - h / 2), static_cast<float>(w),
                    static_cast<float>(h)};
    GUI::DrawTexture(rect, image);
}

void PlayerCamera::OnTriggerEnter(Collider& other) {
    if (IsWater(other.gameObject()) && waterImage) waterImage->SetActive(true);
}

void PlayerCamera::OnTriggerExit(Collider& other) {
    if (IsWater(other.gameObject()) && waterImage) waterImage->SetActive(false);
}
