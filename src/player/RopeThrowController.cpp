/*
 * Runs the hero's rope, wall climbing, long jump, slam and magic as states held in flags. Update
 * reads the axes and tests the aim, then runs the rope, wall and jump steps, which move the
 * transform directly. A throw either flies the hero to a surface and leaves him on the wall, or
 * pulls a character or vehicle toward him. Named Invoke calls carry an action from one phase to
 * the next, so their delays and the flags must agree. Flight, wall and jump switch the hero's own
 * control and gravity off and hand them back when they end.
 */
#include "player/RopeThrowController.h"

#include <set>
#include <string>

#include "city/TrafficVehicle.h"
#include "flow/GameController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/packages/VehicleController.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Button.h"
#include "player/HealthController.h"
#include "player/ThirdPersonUserControl.h"
#include "state/GlobalConstant.h"
#include "state/StatusInGame.h"

GP_REGISTER(RopeThrowController)

namespace {

// The pull: the rope is drawn taut at 0.7 s, the fling is due 0.3 s after StartPulling (1.7 s).
constexpr float kRopeDrawDelay = 0.7f;
constexpr float kPullDelay = 1.7f;
constexpr float kFlingDelay = 0.3f;
constexpr float kWheelsOffTime = 1.5f;
constexpr float kNextPullDelay = 1;
constexpr float kCharacterFling = 30;  // velocity change of each body toward the hero
constexpr float kVehicleFling = 50;    // velocity change of the vehicle toward the camera

// Flight: outside the middle band the remaining distance shrinks by 40 % a second; inside it the
// hero moves at deltaTimeMultiplier units a second. Trails go off for the last 10 units; the hero
// lands within 0.5.
constexpr float kFarBand = 50;
constexpr float kNearBand = 0.6f;
constexpr float kFarRate = 0.4f;
constexpr float kTrailsOff = 10;
constexpr float kArrive = 0.5f;

// Wall.
constexpr float kWallRay = 10;
constexpr float kStick = 0.1f;  // an axis beyond this is a push
constexpr float kDrawToWall = 5;
constexpr float kMinWallGap = 0.2f;
constexpr float kSquareStep = 0.2f;
constexpr float kSquareRate = 50;
constexpr float kClimbUp = 3.5f, kClimbUpRate = 0.8f;
constexpr float kClimbDown = 1.5f, kClimbDownRate = 0.5f;
constexpr float kSidle = 1.5f;
constexpr float kRoofForward = 10.5f;

// Jumps.
constexpr float kRiseTime = 0.65f;
// Over the 0.65 s rise this comes to about 11 units forward and 15.6 up.
constexpr float kRiseForward = 17, kRiseUp = 24;
constexpr float kDiveForward = 25, kDiveDown = 35;
constexpr float kGroundRay = 10, kLanded = 2;
constexpr float kJumpWallRay = 100, kJumpWallHit = 2.5f;
constexpr float kLandEffectLifetime = 3;

// Magic: delays before the spawn and lifetimes, by effect index.
constexpr float kBallDelay = 1.5f, kAreaDelay = 0.75f;
// Indexed like magicParticleEffects, so a further effect index needs its own entry here.
constexpr float kLifetime[] = {3.5f, 4, 5, 5};

// The roof climb's lift over the edge (the climbing clip's motion): up and forward, in its time.
constexpr float kClimbOverUp = 2.0f, kClimbOverForward = 0.9f, kClimbOverTime = 0.4f;

// The ray follows the origin's own forward axis, so the way a raycaster is turned in the scene
// decides where it looks. An unset origin reads as a miss, which WallStep treats like a ray that
// has run past the edge of the wall.
bool CastForward(const Ref<Transform>& origin, float length, LayerMask mask, RaycastHit& hit) {
    if (!origin) return false;
    return Physics::Raycast(origin->position(), origin->forward(), hit, length, mask);
}

}  // namespace

void RopeThrowController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("throwPoint", throwPoint);
    f("wallDistaneChecker", wallDistaneChecker);
    f("leftRaycaster", leftRaycaster);
    f("rightRaycaster", rightRaycaster);
    f("downwardRaycaster", downwardRaycaster);
    f("downHitPoint", downHitPoint);
    f("jumpHitPoint", jumpHitPoint);
    f("cam", cam);
    f("lineRender", lineRender);
    f("layer", layer);
    f("deltaTimeMultiplier", deltaTimeMultiplier);
    f("RopeThrowSnd", RopeThrowSnd);
    f("jumpSnd", jumpSnd);
    f("jumpEndSnd", jumpEndSnd);
    f("RayCasterBtn", RayCasterBtn);
    f("jumpToGroundBtn", jumpToGroundBtn);
    f("hitDownBtn", hitDownBtn);
    f("Trails", Trails);
    f("magicParticleEffects", magicParticleEffects);
    f("particlesSpawnPoints", particlesSpawnPoints);
    f("lookAtPoint", lookAtPoint);
    f("hitgameObjTemplate", hitgameObjTemplate);
    f("hitParticle", hitParticle);
    f("longJumpLandEffect", longJumpLandEffect);
    f("laserMAgicBtn", laserMAgicBtn);
    f("hitPointVehicle", hitPointVehicle);
    f("ropeSimple", ropeSimple);
    // Run time, readable by the scenario runner.
    f("x", x);
    f("y", y);
    f("ableToThrow", ableToThrow);
    f("hitPoint", hitPoint);
    f("isRopeThrow", isRopeThrow);
    f("isFly", isFly);
    f("isPullObject", isPullObject);
    f("startPulling", startPulling);
    f("atOnce", atOnce);
    f("currentTransform", currentTransform);
    f("hittedObject", hittedObject);
    f("hitPointObject", hitPointObject);
    f("wColliders", wColliders);
    f("distance", distance);
    f("isOnWall", isOnWall);
    f("isLongJump", isLongJump);
    f("isJumpEnd", isJumpEnd);
    f("isGetRotation", isGetRotation);
    f("isLeft", isLeft);
    f("isRight", isRight);
    f("isRayDrawen", isRayDrawen);
    f("leftDistance", leftDistance);
    f("rightDistance", rightDistance);
    f("hitPointDistance", hitPointDistance);
    f("gethitStopper", gethitStopper);
    f("getHitOnWall", getHitOnWall);
    f("isAdForce", isAdForce);
}

// The strings are the names the methods are found by, so a renamed method has to keep its string
// or its users must change with it.
void RopeThrowController::VisitMethods(MethodTable<RopeThrowController>& m) {
    m("ThrowRope", &RopeThrowController::ThrowRope);
    m("RayCastHitPointGetter", &RopeThrowController::RayCastHitPointGetter);
    m("RopeThrowCheck", &RopeThrowController::RopeThrowCheck);
    m("ReachedOnHitPoint", &RopeThrowController::ReachedOnHitPoint);
    m("StartRopeDrawPulling", &RopeThrowController::StartRopeDrawPulling);
    m("StartPulling", &RopeThrowController::StartPulling);
    m("StopPulling", &RopeThrowController::StopPulling);
    m("ActiveWheelCollider", &RopeThrowController::ActiveWheelCollider);
    m("AtOnce", &RopeThrowController::AtOnce);
    m("JumpToGround", &RopeThrowController::JumpToGround);
    m("EnableDisableScrips", &RopeThrowController::EnableDisableScrips);
    m("MoveUp", &RopeThrowController::MoveUp);
    m("PutOffIsOnWall", &RopeThrowController::PutOffIsOnWall);
    m("GetRotation", &RopeThrowController::GetRotation);
    m("LongJump", &RopeThrowController::LongJump);
    m("EndJump", &RopeThrowController::EndJump);
    m("EndJump2", &RopeThrowController::EndJump2);
    m("GetHit", &RopeThrowController::GetHit);
    m("HitDowmEffect", &RopeThrowController::HitDowmEffect);
    m("JumpEffect", &RopeThrowController::JumpEffect);
    m("HitDownEffect", &RopeThrowController::HitDownEffect);
    m("AreaMagicThrow", &RopeThrowController::AreaMagicThrow);
    m("LaserOrBallThrow", &RopeThrowController::LaserOrBallThrow);
    m("SpawningDelayBall", &RopeThrowController::SpawningDelayBall);
    m("SpawningDelayArea", &RopeThrowController::SpawningDelayArea);
}

// The components may be absent: the code that uses anim, asource and rb tests them first.
void RopeThrowController::Start() {
    anim = gameObject().GetComponent<Animator>();
    asource = gameObject().GetComponent<AudioSource>();
    rb = gameObject().GetComponent<Rigidbody>();
    if (RayCasterBtn) RayCasterBtn->onClick.AddListener([this] { LongJump(); });
    if (jumpToGroundBtn) jumpToGroundBtn->onClick.AddListener([this] { JumpToGround(); });
    if (hitDownBtn) hitDownBtn->onClick.AddListener([this] { HitDowmEffect(); });
    if (Trails) Trails->SetActive(false);
}

// ---- the frame ------------------------------------------------------------------------------

void RopeThrowController::Update() {
    // First, because WallStep moves by the x and y read here.
    ReadInput();
    AimRay();
    // After the aim, so the rope goes where the centre shows now.
    // The rope's key and mouse button, or its touch zone in touch control.
    if (Input::GetButtonDown("Rope") && !GlobalConstant::isOnVehicle) ThrowRope();
    // A throw made just above gets its first step in the same frame. Likewise an arrival in
    // RopeStep sets isOnWall, so the wall takes over without a frame in between.
    if (isRopeThrow) RopeStep();
    if (isOnWall) WallStep();
    JumpSteps();
}

void RopeThrowController::ReadInput() {
    const int mode = VehicleInputManager::controlMode;
    // In other modes x and y keep their last values.
    if (mode != 1 && mode != 2) return;
    x = Input::GetAxis("Horizontal");
    y = Input::GetAxis("Vertical");
    // Seated in a vehicle the powers' keys are the driver's: a jump would carry the hero off his
    // seat and hand him back his control while he drives.
    if (mode != 1 || GlobalConstant::isOnVehicle) return;
    if (Input::GetKeyDown(KeyCode::Q)) LongJump();
    if (Input::GetKeyDown(KeyCode::J)) JumpToGround();
    if (Input::GetKeyDown(KeyCode::P)) AreaMagicThrow();
    if (Input::GetKeyDown(KeyCode::O)) LaserOrBallThrow();
    // The slam's on-screen button has a key on the desktop too.
    if (Input::GetButtonDown("Slam")) HitDowmEffect();
}

Camera* RopeThrowController::AimCamera() {
    // An unset cam is filled with the main camera once and then kept; the callers handle the null
    // that comes back when there is none.
    if (!cam) cam = Camera::main();
    return cam ? cam.get() : nullptr;
}

void RopeThrowController::AimRay() {
    Camera* c = AimCamera();
    if (!c) {
        ableToThrow = false;
        return;
    }
    const Ray ray = c->ViewportPointToRay({0.5f, 0.5f, 0});
    // Only whether something is hit matters here; RayCastHitPointGetter casts the same ray again
    // for the details when a rope is thrown.
    ableToThrow = Physics::Raycast(ray.origin, ray.direction, Physics::Infinity, layer);
}

// ---- rope -----------------------------------------------------------------------------------

void RopeThrowController::ThrowRope() {
    if (!ableToThrow) return;
    RayCastHitPointGetter();
    // Still false when the target was refused: a layer the rope does not take, or the surface it
    // took last.
    if (!isRopeThrow) return;
    if (asource && RopeThrowSnd) asource->PlayOneShot(RopeThrowSnd.get());
    if (isPullObject) {
        Trigger("RopeThrow");
    } else {
        Trigger("FlyHeroIdle");
        // For these 0.2 s isRopeThrow is set but isFly is not, so RopeStep only turns the hero
        // toward the hit point and he stays where he is.
        Invoke("RopeThrowCheck", 0.2f, [this] { RopeThrowCheck(); });
    }
    transform().LookAt(hitPoint);
}

void RopeThrowController::RayCastHitPointGetter() {
    Camera* c = AimCamera();
    if (!c) return;
    RaycastHit hit;
    if (!Physics::Raycast(c->ViewportPointToRay({0.5f, 0.5f, 0}), hit, Physics::Infinity, layer)) return;
    hitPoint = hit.point;
    Transform* hitTransform = hit.transform;
    GameObject& hitObject = hit.collider->gameObject();
    const int hitLayer = hitObject.layer;
    if (hitLayer == kSurfaceLayerA || hitLayer == kSurfaceLayerB) {
        // The same surface twice in a row is refused.
        if (hitTransform != currentTransform.get()) {
            isRopeThrow = true;
            // Dropping to the ground does not reset this, so the refusal still holds for the
            // hero's next throw from there.
            currentTransform = hitTransform;
        }
    } else if (hitLayer == kCharacterLayer || hitLayer == kVehicleLayer) {
        // The marker is a child of what was hit and moves with it. PullStep draws the rope to the
        // marker, so the rope's end stays on a target that walks or drives on, while hitPoint
        // remains fixed in the world.
        GameObject* marker =
            Object::Instantiate(hitgameObjTemplate, hitPoint, Quaternion::identity(), hitTransform);
        hitPointObject = marker;
        hittedObject = &hitTransform->gameObject();
        isPullObject = true;
        isRopeThrow = true;
    }
}

// The start of the flight proper. isFly lets RopeStep move the hero, clearing isOnWall stops
// WallStep for a throw made from a wall, and control and gravity go off so that they do not work
// against the interpolated position.
void RopeThrowController::RopeThrowCheck() {
    if (rb) {
        rb->isKinematic = true;
        rb->isKinematic = false;
    }
    Trigger("Fly");
    isFly = true;
    isOnWall = false;
    if (Trails) Trails->SetActive(true);
    EnableDisableScrips(false);
}

void RopeThrowController::RopeStep() {
    transform().LookAt(hitPoint);
    if (isFly && !startPulling && throwPoint) SetRope(throwPoint->position(), hitPoint);
    // Measured before this frame's move, so the arrival test at the end sees the hero where the
    // frame found him and he lands one frame after coming within reach.
    distance = Vector3::Distance(transform().position(), hitPoint);
    if (isPullObject) {
        PullStep();
    } else if (isFly) {
        // Two repeats a unit: 10 units of rope carry 20, so the pattern keeps its size as the rope
        // shortens.
        if (lineRender && lineRender->material) lineRender->material->mainTextureScale = {distance * 2, 1};
        const float dt = Time::deltaTime;
        float t = dt * kFarRate;
        // Dividing by the distance turns the Lerp fraction into a constant speed. With a
        // multiplier of 20, 10 units left and a frame of 0.02 s, t is 0.04 and the hero moves 0.4,
        // which is 20 units a second. At 100 units the far rate gives 0.008, or 0.8 units. Below
        // the near band the division is left out, so t cannot blow up as the distance nears zero.
        if (distance > kNearBand && distance < kFarBand) t = dt * deltaTimeMultiplier / distance;
        transform().SetPosition(Vector3::Lerp(transform().position(), hitPoint, t));
        if (distance <= kTrailsOff && Trails) Trails->SetActive(false);
    }
    if (distance <= kArrive && isFly) ReachedOnHitPoint();
}

// Hands the hero from RopeStep to WallStep by swapping their flags.
void RopeThrowController::ReachedOnHitPoint() {
    isOnWall = true;
    isRopeThrow = isFly = false;
    // Both ends at one point leave a line of no length, which is how the rope is hidden here and
    // in StopPulling and JumpToGround.
    SetRope(Vector3::zero(), Vector3::zero());
    Trigger("IdleOnWall");
    Invoke("GetRotation", 0.5f, [this] { GetRotation(); });
}

void RopeThrowController::PullStep() {
    // Set 0.7 s into the pull; until then no rope is drawn to the target and the hero keeps facing
    // the point first hit.
    if (startPulling) {
        if (hitPointObject && throwPoint)
            SetRope(throwPoint->position(), hitPointObject->transform().position());
        if (hittedObject) transform().LookAt(hittedObject->transform());
    }
    // After the turns toward the target, which would lean the hero back or forward when it is
    // higher or lower than he is.
    KeepUpright();
    // This step runs each frame of the pull, so atOnce lets the timers be queued a single time.
    // StopPulling rearms it a second after the fling, and a new pull thrown within that second
    // waits here until then. From this point the fling comes after 1.7 + 0.3 = 2 s.
    if (atOnce) {
        Invoke("StartRopeDrawPulling", kRopeDrawDelay, [this] { StartRopeDrawPulling(); });
        Invoke("StartPulling", kPullDelay, [this] { StartPulling(); });
        atOnce = false;
    }
}

void RopeThrowController::StartRopeDrawPulling() {
    startPulling = true;
    if (!hittedObject) return;
    // Keeps the vehicle's controller from working against the rope; StopPulling turns it on again.
    if (auto* vc = hittedObject->GetComponent<VehicleController>()) vc->SetEnabled(false);
}

void RopeThrowController::StartPulling() {
    Invoke("StopPulling", kFlingDelay, [this] { StopPulling(); });
}

// The fling and the end of the pull. The rope, the control and the flags are put back even when
// the target has gone in the meantime, so the hero does not stay stuck in the pull.
void RopeThrowController::StopPulling() {
    SetRope(Vector3::zero(), Vector3::zero());
    Trigger("IsGrounding");
    EnableDisableScrips(true);
    if (hittedObject) {
        GameObject& target = *hittedObject;
        auto* vc = target.GetComponent<VehicleController>();
        if (target.layer == kCharacterLayer) {
            // A rope on a ragdoll's limb still kills its character: the record is on the character,
            // and every body of the character flies toward the hero.
            StatusInGame* status = target.GetComponentInParent<StatusInGame>();
            // Without a record the target's own bodies are flung and no hp is touched.
            GameObject& character = status ? status->gameObject() : target;
            if (status) status->hp = 0;
            const Vector3 hero = transform().position();
            // VelocityChange ignores mass, so a light limb and a heavy torso both gain 30 units a
            // second. The direction is worked out from each body's own position.
            for (Rigidbody* body : character.GetComponentsInChildren<Rigidbody>())
                body->AddForce((hero - body->transform().position()).normalized() * kCharacterFling,
                               ForceMode::VelocityChange);
        } else {
            if (vc) {
                // Holds the wheels of this vehicle only, for ActiveWheelCollider to bring back.
                // With its wheels off the vehicle has no tyre grip to hold it against the fling.
                wColliders.clear();
                for (WheelCollider* wheel : target.GetComponentsInChildren<WheelCollider>()) {
                    wColliders.push_back(&wheel->gameObject());
                    wheel->gameObject().SetActive(false);
                }
            }
            // The game controller's camera comes first, then the aiming one; with neither the
            // vehicle is not flung.
            Transform* camera = nullptr;
            if (GameController::Instance && GameController::Instance->camera)
                camera = &GameController::Instance->camera->transform();
            else if (Camera* c = AimCamera())
                camera = &c->transform();
            if (auto* body = target.GetComponent<Rigidbody>(); body && camera)
                body->AddForce(
                    (camera->position() - target.transform().position()).normalized() * kVehicleFling,
                    ForceMode::VelocityChange);
            if (vc) vc->SetEnabled(true);
        }
        // Wheels are taken off only where there is a VehicleController, so without one there is
        // nothing to bring back.
        if (vc) Invoke("ActiveWheelCollider", kWheelsOffTime, [this] { ActiveWheelCollider(); });
    }
    // Stops both RopeStep and PullStep from the next frame on.
    startPulling = isRopeThrow = isPullObject = false;
    Invoke("AtOnce", kNextPullDelay, [this] { AtOnce(); });
    CancelInvoke("StopPulling");
}

void RopeThrowController::ActiveWheelCollider() {
    for (auto& wheel : wColliders)
        if (wheel) wheel->SetActive(true);
    // Ends the vehicle's part in the pull; the next throw sets a new target.
    hittedObject = nullptr;
}

void RopeThrowController::AtOnce() { atOnce = true; }

// Ends a flight or a wall hang and gives the hero back to the player. GetHit also comes here,
// which is why the jump button hidden by LongJump is shown again.
void RopeThrowController::JumpToGround() {
    EnableDisableScrips(true);
    isOnWall = isRopeThrow = isFly = false;
    Trigger("IsGrounding");
    if (Trails) Trails->SetActive(false);
    KeepUpright();
    SetRope(Vector3::zero(), Vector3::zero());
    ShowButton(RayCasterBtn, true);
}

// One switch for the three things that would interfere with a scripted move. Code that passes
// false relies on a later true: the wall gets it from JumpToGround or RoofClimb, the long jump
// from EndJump2 or, after a collision, from JumpToGround.
void RopeThrowController::EnableDisableScrips(bool on) {
    if (auto* health = gameObject().GetComponent<HealthController>()) health->SetEnabled(on);
    if (rb) rb->useGravity = on;
    if (auto* control = gameObject().GetComponent<ThirdPersonUserControl>()) control->SetEnabled(on);
}

// ---- wall -----------------------------------------------------------------------------------

void RopeThrowController::WallStep() {
    // Three rays decide the frame: the front one keeps the gap to the wall, the left and right
    // ones square the hero to it, and a miss can send him over the edge. The axes then move him.
    const float dt = Time::deltaTime;
    KeepUpright();
    // Repeated each frame because a pull made from the wall ends in StopPulling, which switches
    // everything back on.
    EnableDisableScrips(false);
    // The hero hangs where the routine puts him: his body pressed against the wall would otherwise
    // be pushed off it, and nothing but the drawing along z brings him back.
    if (rb) rb->velocity = Vector3::zero();

    RaycastHit hit;
    if (CastForward(wallDistaneChecker, kWallRay, layer, hit)) {
        hitPointDistance = Vector3::Distance(wallDistaneChecker->position(), hit.point);
        if (hitPointDistance > kMinWallGap && !isGetRotation) {
            // Drawn toward the wall along world z only, whatever way the wall faces.
            Vector3 p = transform().position();
            // At 0.02 s a frame this closes a tenth of the remaining gap, so the hero slows down
            // as he nears the wall.
            p.z = Mathf::Lerp(p.z, hit.point.z, dt * kDrawToWall);
            transform().SetPosition(p);
        }
    } else if (y > kStick) {
        // Above the top edge the front ray finds nothing; the hero goes over only while the player
        // pushes up, and otherwise stays hanging.
        RoofClimb();
    }
    // Unlike the front ray, a side ray that finds nothing starts the climb over without any push.
    if (CastForward(leftRaycaster, kWallRay, layer, hit))
        leftDistance = Vector3::Distance(hit.point, leftRaycaster->position());
    else
        RoofClimb();
    if (CastForward(rightRaycaster, kWallRay, layer, hit))
        rightDistance = Vector3::Distance(hit.point, rightRaycaster->position());
    else
        RoofClimb();

    // Remembers which side was farther when the distances were last taken. The turn below goes
    // only that way, so it stops once the sides are within 0.1 or have changed places and does not
    // swing back. Equal distances leave the remembered side as it was.
    if (!isRayDrawen) {
        if (leftDistance > rightDistance) {
            isLeft = true;
            isRight = false;
        } else if (leftDistance < rightDistance) {
            isLeft = false;
            isRight = true;
        }
        isRayDrawen = true;
    }

    // With left 3 and right 2, isLeft is set and 2 < 2.9, so the turn is +0.2.
    float turn = 0;
    if (rightDistance < leftDistance - 0.1f && isLeft)
        turn = kSquareStep;
    else if (leftDistance < rightDistance - 0.1f && isRight)
        turn = -kSquareStep;
    if (turn != 0) {
        // The turn works on the quaternion's y component as if it were an angle; the engine
        // normalises the result.
        Quaternion q = transform().localRotation();
        // At 0.02 s a frame the rate comes to 1 and the full 0.2 is added: an unturned (0, 0, 0,
        // 1) becomes (0, 0.2, 0, 1), which is about 23 degrees once normalised.
        q.y = Mathf::LerpAngle(q.y, q.y + turn, dt * kSquareRate);
        transform().SetLocalRotation(q.normalized());
    }

    if (anim) {
        anim->SetFloat("WallForward", y);
        anim->SetFloat("WallTurn", x);
    }

    // Each Lerp aims at a point a fixed way from this frame's position, so it gives a steady speed
    // instead of easing out: 3.5 x 0.8 = 2.8 units a second up and 1.5 x 0.5 = 0.75 down.
    const Vector3 local = transform().localPosition();
    if (y > kStick)
        transform().SetLocalPosition(
            Vector3::Lerp(local, local + Vector3{0, kClimbUp, 0}, dt * kClimbUpRate));
    else if (y < -kStick)
        transform().SetLocalPosition(
            Vector3::Lerp(local, local + Vector3{0, -kClimbDown, 0}, dt * kClimbDownRate));

    // Sidling goes along the hero's own right axis, so it follows the wall he has been squared to,
    // whichever way it faces.
    if (x > kStick) {
        Debug::Log("Right; Move");
        Debug::Log("Local :: ", transform().localPosition().ToString());
        transform().Translate(Vector3::right() * (kSidle * dt));
    } else if (x < -kStick) {
        Debug::Log("left Move");
        transform().Translate(Vector3::left() * (kSidle * dt));
    }

    if (y > kStick || x > kStick) isRayDrawen = isGetRotation = false;
    if (y < -kStick || x < -kStick) isRayDrawen = isGetRotation = false;
    // Comes last and wins over the two lines above when either axis is exactly 0. Pushing straight
    // up (y = 1, x = 0) therefore ends with both flags true; a diagonal push leaves them false, so
    // the next frame compares the sides anew and may draw the hero to the wall. Two small values
    // within the 0.1 threshold change nothing.
    if (y == 0 || x == 0) isRayDrawen = isGetRotation = true;
}

// May run more than once in a frame, as each ray that misses calls it. The short move forward is
// then repeated, but the routine starts once because isOnWall is already false.
void RopeThrowController::RoofClimb() {
    transform().Translate(Vector3::forward() * (kRoofForward * Time::deltaTime));
    EnableDisableScrips(true);
    Trigger("RoofClimb");
    // Once per climb: a ray that misses again in the same frame does not lift twice.
    if (isOnWall) StartCoroutine(ClimbOverRoutine());
    isOnWall = false;
}

Routine RopeThrowController::ClimbOverRoutine() {
    // The climbing clip carries the hero over the parapet onto the roof, with gravity held off
    // until it stands there.
    if (rb) rb->useGravity = false;
    for (float t = 0; t < kClimbOverTime; t += Time::deltaTime) {
        const float dt = Time::deltaTime;
        // Each frame adds its share of the whole lift. At 0.02 s that is a twentieth, 0.1 up and
        // 0.045 forward, so the total does not depend on the frame rate.
        transform().Translate(Vector3{0, kClimbOverUp, kClimbOverForward} * (dt / kClimbOverTime));
        // Drops speed the body picks up on the way, which would carry the hero off the path of the
        // clip.
        if (rb) rb->velocity = Vector3::zero();
        co_await NextFrame{};
    }
    // If a rope, a wall or a jump has taken the hero over during the climb, gravity is theirs to
    // switch, so it is left alone.
    if (rb && !isOnWall && !isRopeThrow && !isLongJump && !isJumpEnd) rb->useGravity = true;
}

void RopeThrowController::MoveUp() {
    if (isOnWall) StartCoroutine(MoveUpRoutine());
}

Routine RopeThrowController::MoveUpRoutine() {
    Trigger("MoveUp");
    co_await Seconds{0.2f};
    // The whole 2 units in one step, 0.2 s after the animation is triggered.
    transform().Translate(Vector3::up() * 2.0f);
}

void RopeThrowController::PutOffIsOnWall() { isOnWall = false; }

// Reads no rotation: the flag stops WallStep from drawing the hero toward the wall.
void RopeThrowController::GetRotation() { isGetRotation = true; }

// ---- jumps ----------------------------------------------------------------------------------

void RopeThrowController::LongJump() {
    // Rise and dive both move along the hero's own forward axis, so this facing sets the course of
    // the jump.
    if (lookAtPoint) transform().LookAt(*lookAtPoint);
    Trigger("StartJump");
    isLongJump = true;
    EnableDisableScrips(false);
    if (asource && jumpSnd) asource->PlayOneShot(jumpSnd.get());
    // The rise lasts until EndJump swaps isLongJump for isJumpEnd, and the dive then lasts until
    // JumpSteps finds ground or a wall.
    Invoke("EndJump", kRiseTime, [this] { EndJump(); });
    ShowButton(RayCasterBtn, false);
}

void RopeThrowController::EndJump() {
    isLongJump = false;
    isJumpEnd = true;
}

void RopeThrowController::EndJump2() {
    isJumpEnd = false;
    EnableDisableScrips(true);
    Trigger("EndJump");
}

void RopeThrowController::JumpSteps() {
    const float dt = Time::deltaTime;
    RaycastHit hit;
    // The tests come before the moves, so a landing or a collision found here clears the flags and
    // the hero does not move any further this frame. A dive covers 0.7 units in 0.02 s, well
    // inside the landing distance of 2.
    if (isJumpEnd && CastForward(downwardRaycaster, kGroundRay, layer, hit)) {
        hitPointDistance = Vector3::Distance(downwardRaycaster->position(), hit.point);
        if (hitPointDistance <= kLanded) EndJump2();
    }
    if ((isJumpEnd || isLongJump) && CastForward(wallDistaneChecker, kJumpWallRay, layer, hit)) {
        hitPointDistance = Vector3::Distance(wallDistaneChecker->position(), hit.point);
        if (hitPointDistance <= kJumpWallHit) {
            gethitStopper = true;
            Debug::Log("gethitStopper :: ", gethitStopper ? "True" : "False",
                       " getHitOnWall :: ", getHitOnWall ? "True" : "False");
            if (gethitStopper && !getHitOnWall) GetHit();
        } else {
            getHitOnWall = false;
        }
    }
    if (isLongJump) {
        // Levels the hero after the turn to lookAtPoint, which may have tilted him; a tilted
        // forward axis would bend the climb.
        KeepUpright();
        transform().Translate(Vector3::forward() * (kRiseForward * dt));
        transform().Translate(Vector3::up() * (kRiseUp * dt));
    }
    if (isJumpEnd) {
        transform().Translate(Vector3::forward() * (kDiveForward * dt));
        transform().Translate(Vector3::down() * (kDiveDown * dt));
    }
}

void RopeThrowController::GetHit() {
    if (hitParticle) hitParticle->SetActive(true);
    Trigger("GetHit");
    // Both jump flags go, so JumpSteps stops moving him at once.
    gethitStopper = isLongJump = isJumpEnd = false;
    CancelInvoke("JumpToGround");
    // Control, gravity and the jump button come back 0.2 s later; cancelling first leaves a single
    // call queued.
    Invoke("JumpToGround", 0.2f, [this] { JumpToGround(); });
    // A collision during the rise finds EndJump still waiting, and if it ran it would start the
    // dive after all.
    CancelInvoke("EndJump");
    CancelInvoke("EndJump2");
}

// Only starts the animation; the blow itself is struck in HitDownEffect.
void RopeThrowController::HitDowmEffect() { Trigger("HitDown"); }

// The effect appears at jumpHitPoint, while the blow is centred on downwardRaycaster, or on the
// hero without one.
void RopeThrowController::JumpEffect() {
    Blast(jumpHitPoint.get(), downwardRaycaster ? downwardRaycaster->position() : transform().position());
}

void RopeThrowController::HitDownEffect() {
    Blast(downHitPoint.get(), downHitPoint ? downHitPoint->position() : transform().position());
}

void RopeThrowController::Blast(Transform* effectPoint, const Vector3& centre) {
    // Without a point the effect plays at the hero's own position and rotation.
    Transform& at = effectPoint ? *effectPoint : transform();
    // The effect has no life of its own: it goes once it has played.
    if (longJumpLandEffect)
        if (GameObject* effect = Object::Instantiate(longJumpLandEffect, at.position(), at.rotation()))
            Object::Destroy(effect, kLandEffectLifetime);
    // One blow per victim, however many of its colliders the sphere holds.
    std::set<const Object*> hitOnce;
    for (Collider* c : Physics::OverlapSphere(centre, kBlastRadius)) {
        GameObject& go = c->gameObject();
        // The tag is read from the collider's own object and the record from it or its parents, so
        // a tagged limb counts for its character.
        if (go.CompareTag("Human") || go.CompareTag("Robot")) {
            StatusInGame* status = go.GetComponentInParent<StatusInGame>();
            // insert reports true only the first time, so a character with ten colliders in the
            // sphere loses kBlastDamage once.
            if (status && hitOnce.insert(status).second) status->hp -= kBlastDamage;
        } else if (go.CompareTag("Vehicle")) {
            TrafficVehicle* vehicle = go.GetComponentInParent<TrafficVehicle>();
            // Vehicles lose no hp here.
            if (vehicle && hitOnce.insert(vehicle).second) vehicle->AdForceVehicle();
        }
    }
    if (asource && jumpEndSnd) asource->PlayOneShot(jumpEndSnd.get());
    ShowButton(RayCasterBtn, true);
}

// ---- magic ----------------------------------------------------------------------------------

void RopeThrowController::AreaMagicThrow() {
    if (lookAtPoint) transform().LookAt(*lookAtPoint);
    KeepUpright();
    // The upper bound is exclusive for whole numbers, so the roll is 0 or 1 with even odds.
    const int roll = Random::Range(0, 2);
    Debug::Log("index2 :: ", roll);
    if (roll == 0) {
        Trigger("IsAreaMagicAttack_1");
        // Effect 2 waits for the animation, while effect 3 in the other branch appears at once.
        Invoke("SpawningDelayArea", kAreaDelay, [this] { SpawningDelayArea(); });
    } else {
        Trigger("IsAreaMagicAttack_2");
        SpawnMagic(3);
    }
}

void RopeThrowController::LaserOrBallThrow() {
    if (lookAtPoint) transform().LookAt(*lookAtPoint);
    KeepUpright();
    const int roll = Random::Range(0, 2);
    Debug::Log("index1 :: ", roll);
    if (roll == 0) {
        Trigger("IsThrowMagicBall");
        // The ball appears at the spawn point's pose when the delay ends, so it follows a hero who
        // moves or turns within these 1.5 s.
        Invoke("SpawningDelayBall", kBallDelay, [this] { SpawningDelayBall(); });
    } else {
        Trigger("IsThrowMagicLaser");
        SpawnMagic(1);
    }
}

void RopeThrowController::SpawningDelayBall() { SpawnMagic(0); }

void RopeThrowController::SpawningDelayArea() { SpawnMagic(2); }

void RopeThrowController::SpawnMagic(int index) {
    // Unsigned, so a negative index turns into a huge one and the range tests below catch it too.
    const size_t i = static_cast<size_t>(index);
    // Both lists need a filled entry at this index; a gap in either is logged and nothing is
    // spawned.
    if (i >= magicParticleEffects.size() || i >= particlesSpawnPoints.size() || !magicParticleEffects[i] ||
        !particlesSpawnPoints[i]) {
        Debug::LogError("RopeThrowController on ", gameObject().name, ": no magic effect or spawn point ",
                        index);
        return;
    }
    // The instance takes the spawn point's pose; the template itself is never changed.
    Transform& point = *particlesSpawnPoints[i];
    GameObject* effect = Object::Instantiate(magicParticleEffects[i], point.position(), point.rotation());
    if (effect) Object::Destroy(effect, kLifetime[i]);
}

// ---- helpers --------------------------------------------------------------------------------

void RopeThrowController::KeepUpright() {
    // Leaves only y and w, which is a turn about the vertical axis. For example (0.1, 0.7, 0.1,
    // 0.7) ends as about (0, 0.707, 0, 0.707), a heading of 90 degrees without pitch or roll.
    Quaternion q = transform().rotation();
    q.z = 0;
    q = q.normalized();
    q.x = 0;
    transform().SetRotation(q.normalized());
}

void RopeThrowController::SetRope(const Vector3& a, const Vector3& b) {
    if (!lineRender) return;
    // Both ends need a slot before they can be set; a line with more points keeps its count.
    if (lineRender->positionCount() < 2) lineRender->SetPositionCount(2);
    lineRender->SetPosition(0, a);
    lineRender->SetPosition(1, b);
}

void RopeThrowController::Trigger(const char* name) {
    // Without an Animator the moves still run, just without their clips.
    if (anim) anim->SetTrigger(name);
}

void RopeThrowController::ShowButton(const Ref<Button>& button, bool on) {
    // Switches the button's whole object, so it disappears from the screen instead of only
    // ignoring presses.
    if (button) button->gameObject().SetActive(on);
}
