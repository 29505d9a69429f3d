#pragma once
// The hero's control. Each physics step it reads the active control mode (VehicleInputManager::
// controlMode: 1 keyboard and game controller, 2 touch; any other value reads nothing), turns the
// stick or keys into a move relative to the main camera's heading (world axes without a camera)
// and hands it to the character mover on the same object. It owns the two action modes, fight
// control (bare hands) and shoot control (a gun in hand, GlobalConstant::isShootControlOn), shows
// and hides the gun models and on-screen buttons and touch zones of each, pulses the current gun's
// muzzle object at the gun's fire rate, applies sprinting and holds the left hand on the gun by IK.
//
// Firing first turns the hero to the camera (yaw + 10 degrees). While GlobalConstant::firtFireTime
// (counted down here each firing step, and only here: the gun handle sets it back to 0.8 while fire
// is not held and the launchers only read it) is still >= 0 the step ends there: no muzzle, no
// sprint, no move, and a latched jump waits. With the mini gun in touch control it is counted
// without holding the hero.
//
// Input is read in the physics step. A frame may have no step (frames shorter than 0.02 s), so a
// key or button that goes down in such a frame is kept for the next step: the switch keys and
// buttons and a tap of B or L shorter than a step act exactly once.
//
// Other behaviours steer the hero by disabling this one (vehicles, death, take-downs, rope).
#include <initializer_list>
#include <vector>

#include "platform/core/Engine.h"
#include "player/PressLatch.h"

class Animator;
class Camera;
class ThirdPersonCharacter;
class TouchController;
template <class C>
class MethodTable;

class ThirdPersonUserControl : public Behaviour {
    GP_OBJECT(ThirdPersonUserControl, Behaviour)
public:
    // One gun's firing effect, switched on for one physics step per shot.
    struct FireMuzzulle {
        Ref<GameObject> firMuzzul;
        float fireRate = 0.1f;  // seconds between shots
        void VisitFields(FieldVisitor& f);
    };

    // Scene data.
    std::vector<Ref<GameObject>> GunsObjects;  // one gun model per gun index
    std::vector<FireMuzzulle> firMuzzules;     // per gun index
    Ref<GameObject> FireBtn, SwitchControlFire, SwitchControlFight, Punch, Kick, transformetionBtn;
    std::vector<Ref<GameObject>> gymEquipment;  // 0, 1 biceps exercise; 2 weight exercise
    Ref<GameObject> swimingSoundSource;
    float normalSpeed = 1;   // the mover's speed multiplier walking and running
    float fastSpeed = 1.5f;  // and sprinting
    Ref<Transform> leftHandObj;

    // Run time.
    Ref<ThirdPersonCharacter> m_Character;
    Ref<Transform> m_Cam;
    Ref<Camera> TPSCamera;
    Ref<Animator> animator;
    Ref<TouchController> touchControl;
    Vector3 m_CamForward;
    Vector3 m_Move;
    bool m_Jump = false;
    float h = 0, v = 0;
    bool isRun = false;
    float nextFireTime = 0;  // time of the last shot
    bool ikActive = false;
    std::vector<int> purchaseWeaponList;  // owned gun indices as read at start (for display only)

    Transform* cameraTransform() const { return cameraTransform_.get(); }
    void cameraTransform(Transform* t) { cameraTransform_ = t; }

    // Shoot control only: the current gun's model alone is shown / all are hidden.
    void GunShow();
    void GunHide();
    void HideAllGuns();
    // Into shoot control with the first owned gun (start of the shooting mode).
    void ShootControl();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<ThirdPersonUserControl>& m);
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnAnimatorIK(int layer) override;

private:
    // Takes the main camera when there is none yet: the city's bootstrap switches its camera rig on
    // in its own start step, which may run after this one.
    void FindCamera();
    void AimTurn();
    bool FireRateGate();  // false: the step ends here
    void SetMuzzle(bool on);
    void LeaveExercise();
    void Sprint(bool wanted);
    bool ZoneExists(int index) const;
    void ShowZones(std::initializer_list<int> show, std::initializer_list<int> hide);
    void ToShootZones();
    void ToFightZones();
    void ShootButtons(bool shoot);  // the touch buttons of shoot control, or of fight control
    void ReadMoveAxes(bool frozen);
    void SetAnimBool(const char* name, bool on);
    void ReleaseBall();
    void MiniGunFire(bool on);
    bool KeyboardStep();  // false: the gate ended the step
    bool TouchStep();
    void MoveStep();
    int FirstOwnedGun() const;

    Ref<Transform> cameraTransform_;
    PressLatch keyT_, keyB_, keyL_, shootBtn_, fightBtn_, exitBtn_;
    int reportedGun_ = -1;  // a missing gun model is reported once
};
