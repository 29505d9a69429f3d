#pragma once
// The hero's bare-hand combat in fight control. Each physics step it reads the active control mode
// (VehicleInputManager::controlMode): in keyboard control X held punches and Z held kicks (X wins
// while both are held: only punches repeat, and a kick needs X released); in touch control the
// "punch" and "kick" buttons act in the step that sees their press. An attack first turns the hero
// to the camera's heading (yaw + 10 degrees), then plays for a fixed time during which further
// attack input is ignored (isPress) and GlobalConstant::isAttack is raised: a punch 1.4 s, a kick
// 0.9 s, with the kick's hit volume switched on for exactly that long. The hit sounds play on a
// schedule of delayed calls.
//
// The hero's hit volumes are scene data: the kick volume on the right foot (tag "Kick", what a
// kicked car feels) is on only while a kick plays; the fists and shins (tag "fightingOrgan") are
// always there, and a person they touch takes the blow while isAttack is raised.
//
// The kick budget (GlobalConstant::totalHaveKicks, on the HUD) gates touch kicks: with none left a
// touch kick shows the HUD's "no kicks left" panel and plays nothing; each touch kick spends one.
// Keyboard kicks are not gated and spend nothing.
//
// Attacks wait while the hero's control (ThirdPersonUserControl on the same object) is switched
// off: in a vehicle, dead, or holding a take-down the hero does not punch.
#include <vector>

#include "platform/core/Engine.h"
#include "player/PressLatch.h"

class Animator;
class AudioClip;
class AudioSource;
class Camera;
class SphereCollider;
template <class C>
class MethodTable;

class FightController : public Behaviour {
    GP_OBJECT(FightController, Behaviour)
public:
    // Scene data.
    std::vector<Ref<AudioClip>> punchSound, kickSound;  // one clip picked at random per sound
    Ref<SphereCollider> KickCollider;                   // the kick's hit volume, on only while kicking
    std::vector<int> kickAnimStateSequence{0, 1};       // kick variants to pick from (0 first, 1 second)
    int runStateHash = 0;                               // hash of "Base Layer.Run" (not used further)

    // Run time.
    Ref<Animator> animator;
    Ref<AudioSource> source;
    Ref<Camera> TPSCamera;
    bool isPress = false;  // an attack is playing; blocks new attacks
    int animstate = 0;     // the kick variant picked last

    // The ends of the attacks and the hit sounds, run as delayed calls (and by animation events).
    void PunchStop();
    void PunchStop2();
    void KickStop();
    void KickStop2();
    void kickSoundPlay();
    void PunchSoundPlay1();
    void PunchSoundPlay2();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<FightController>& m);
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    bool ControlOn() const;
    void AimTurn();
    void Punch();
    void KeyboardStep();
    void TouchStep();
    // Variant 0 or 1 of a kick with its sound delay; false for any other variant (nothing plays).
    bool Kick(int variant, float soundDelay);
    void PlayRandom(const std::vector<Ref<AudioClip>>& clips);
    void SetAnimBool(const char* name, bool on);

    PressLatch punchBtn_, kickBtn_;
};
