#pragma once
// The hero's superhero powers, one behaviour with one per-frame routine:
//   rope     aim through the centre of the screen and throw; a building surface (layers 12, 23) is
//            flown to and the hero lands on its wall; a character (15) or a vehicle (16) is pulled
//            in and flung (a character dies, a vehicle loses its wheel colliders for 1.5 s);
//   wall     climb with the vertical axis, sidle with the horizontal, kept square to the wall by
//            three rays, over the roof when the wall ends;
//   jumps    the long jump rises for 0.65 s, dives until the ground is within 2 units and lands in a
//            blast; a wall ahead breaks it off; the ground slam uses the same blast;
//   magic    an area and a ranged cast, each one of two effects at random.
// While a power moves the hero it switches off the hero's health check, gravity and control
// (EnableDisableScrips) and moves the transform directly.
//
// Frame order: input (control mode 1 reads the axes and Q, J, P, O and the rope button; mode 2
// only the axes, its buttons are on screen), the aiming ray, the rope step, the wall step, the
// jump steps. Timed steps are delayed calls by name, so the scenario runner and the scene's
// buttons and animation events reach them.
//
// A blast hits each victim once, however many colliders it has in the sphere; victims are found
// by tag ("Human", "Robot": their StatusInGame; "Vehicle": its TrafficVehicle).
#include <vector>

#include "platform/core/Engine.h"

class Animator;
class AudioClip;
class AudioSource;
class Button;
class Camera;
class LineRenderer;
class Rigidbody;
class WheelCollider;
template <class C>
class MethodTable;

class RopeThrowController : public Behaviour {
    GP_OBJECT(RopeThrowController, Behaviour)
public:
    // Rope surfaces, pull targets.
    static constexpr int kSurfaceLayerA = 23, kSurfaceLayerB = 12;
    static constexpr int kCharacterLayer = 15, kVehicleLayer = 16;
    static constexpr float kBlastRadius = 25;
    static constexpr float kBlastDamage = 105;

    // Scene data.
    Ref<Transform> throwPoint;          // the hand the rope leaves from
    Ref<Transform> wallDistaneChecker;  // origin of the forward wall ray
    Ref<Transform> leftRaycaster, rightRaycaster;
    Ref<Transform> downwardRaycaster;  // ground ray origin and centre of the landing blast
    Ref<Transform> downHitPoint, jumpHitPoint;
    Ref<Camera> cam;  // the main camera when not set
    Ref<LineRenderer> lineRender;
    LayerMask layer = (1 << 0) | (1 << 12) | (1 << 15) | (1 << 16) | (1 << 23);
    float deltaTimeMultiplier = 0.5f;  // flight speed at medium range, units per second
    Ref<AudioClip> RopeThrowSnd, jumpSnd, jumpEndSnd;
    Ref<Button> RayCasterBtn, jumpToGroundBtn, hitDownBtn;
    Ref<GameObject> Trails;
    std::vector<Prefab> magicParticleEffects;          // 0 ball, 1 laser, 2 and 3 area
    std::vector<Ref<Transform>> particlesSpawnPoints;  // indexed alike
    Ref<Transform> lookAtPoint;
    Prefab hitgameObjTemplate;
    Ref<GameObject> hitParticle;
    Prefab longJumpLandEffect;
    Ref<Button> laserMAgicBtn;  // kept for scene data; not used
    Ref<GameObject> hitPointVehicle, ropeSimple;

    // Run time.
    Ref<AudioSource> asource;
    Ref<Animator> anim;
    float x = 0, y = 0;
    bool ableToThrow = false;
    Vector3 hitPoint;
    bool isRopeThrow = false;
    bool isFly = false;
    bool isPullObject = false;
    bool startPulling = false;
    bool atOnce = true;
    Ref<Transform> currentTransform;
    Ref<GameObject> hittedObject;
    Ref<GameObject> hitPointObject;
    std::vector<Ref<GameObject>> wColliders;  // the wheel colliders' objects, switched off
    float distance = 0;
    bool isOnWall = false, isLongJump = false, isJumpEnd = false, isGetRotation = false;
    bool isLeft = false, isRight = false, isRayDrawen = false;
    float leftDistance = 0, rightDistance = 0, hitPointDistance = 0;
    bool gethitStopper = false, getHitOnWall = false;
    bool isAdForce = false;  // kept for scene data; not used
    Ref<Rigidbody> rb;

    // Rope.
    void ThrowRope();
    void RayCastHitPointGetter();
    void RopeThrowCheck();
    void ReachedOnHitPoint();
    void StartRopeDrawPulling();
    void StartPulling();
    void StopPulling();
    void ActiveWheelCollider();
    void AtOnce();
    void JumpToGround();
    void EnableDisableScrips(bool on);

    // Wall and jumps.
    void MoveUp();
    void PutOffIsOnWall();
    void GetRotation();
    void LongJump();
    void EndJump();
    void EndJump2();
    void GetHit();
    void HitDowmEffect();
    void JumpEffect();
    void HitDownEffect();

    // Magic.
    void AreaMagicThrow();
    void LaserOrBallThrow();
    void SpawningDelayBall();
    void SpawningDelayArea();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<RopeThrowController>& m);
    void Start() override;
    void Update() override;

private:
    void ReadInput();
    void AimRay();
    void RopeStep();
    void PullStep();
    void WallStep();
    void RoofClimb();
    void JumpSteps();
    void KeepUpright();
    void Blast(Transform* effectPoint, const Vector3& centre);
    void SpawnMagic(int index);
    void SetRope(const Vector3& a, const Vector3& b);
    void Trigger(const char* name);
    void ShowButton(const Ref<Button>& button, bool on);
    Camera* AimCamera();
    Routine MoveUpRoutine();
    Routine ClimbOverRoutine();
};
