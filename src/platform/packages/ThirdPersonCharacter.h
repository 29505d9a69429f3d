#pragma once
// The character mover of the third-person hero (and of the city's walkers): turns a move vector,
// a crouch flag and a jump flag into motion on a capsule body with frozen rotation.
//
// Move is called once per physics step. The move vector (world space, length up to 1) is turned
// into a forward amount and a turn toward its direction; on the ground the body walks along the
// ground's plane, jumps and crouches (the capsule halves; it stands up again only with room above);
// in the air extra gravity (m_GravityMultiplier) pulls it down. Speed: with m_UseRootMotion and an
// Animator, the animation's root displacement x m_MoveSpeedMultiplier (root motion is on while
// grounded); otherwise m_MoveSpeed x the forward amount x m_MoveSpeedMultiplier.
//
// With an Animator on the object it sets "Forward", "Turn", "Crouch", "OnGround", "Jump" and
// "JumpLeg". Footsteps play on the object's AudioSource every m_StepInterval metres walked on the
// ground: none while the hero swims, a water clip while it walks in water, a normal clip otherwise.
#include <vector>

#include "platform/core/Engine.h"

class Animator;
class AudioClip;
class AudioSource;
class CapsuleCollider;
class Rigidbody;
template <class C>
class MethodTable;

class ThirdPersonCharacter : public Behaviour {
    GP_OBJECT(ThirdPersonCharacter, Behaviour)
public:
    float m_MovingTurnSpeed = 360;      // degrees a second per radian of turn, at full speed
    float m_StationaryTurnSpeed = 180;  // the same, standing
    float m_JumpPower = 12;             // upward speed at take-off
    float m_GravityMultiplier = 2;
    float m_RunCycleLegOffset = 0.2f;
    float m_MoveSpeedMultiplier = 1;
    float m_AnimSpeedMultiplier = 1;
    float m_GroundCheckDistance = 0.1f;
    float m_MoveSpeed = 5;         // metres a second at full forward without root motion
    bool m_UseRootMotion = false;  // move by the Animator's root motion (its states must carry it)
    float m_StepInterval = 1.6f;   // metres between footsteps
    std::vector<Ref<AudioClip>> m_FootstepSounds;
    std::vector<Ref<AudioClip>> m_WaterFootstepSounds;
    float m_FootstepVolume = 1;

    void Move(Vector3 move, bool crouch, bool jump);
    // Plays the footstep the flags choose (also callable from animation events).
    void PlayFootStepAudio();

    bool isGrounded() const { return m_IsGrounded; }
    bool isCrouching() const { return m_Crouching; }
    float forwardAmount() const { return m_ForwardAmount; }
    float turnAmount() const { return m_TurnAmount; }
    Vector3 groundNormal() const { return m_GroundNormal; }
    int footstepsPlayed() const { return m_FootstepsPlayed; }
    AudioClip* lastFootstep() const { return m_LastFootstep.get(); }

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<ThirdPersonCharacter>& m);
    void Start() override;
    void OnDestroy() override;

private:
    void Setup();
    void CheckGroundStatus();
    void ApplyExtraTurnRotation();
    void HandleGroundedMovement(bool crouch, bool jump);
    void HandleAirborneMovement();
    void ScaleCapsuleForCrouching(bool crouch);
    void PreventStandingInLowHeadroom();
    bool HeadroomBlocked() const;
    void UpdateAnimator(const Vector3& move);
    void ApplyMotion();
    void OnAnimatorMove();
    void ProgressStepCycle(float dt);
    bool UsesRootMotion() const;

    Ref<Rigidbody> m_Rigidbody;
    Ref<Animator> m_Animator;
    Ref<CapsuleCollider> m_Capsule;
    Ref<AudioSource> m_AudioSource;
    bool m_SetUp = false;
    bool m_IsGrounded = false;
    float m_OrigGroundCheckDistance = 0.1f;
    float m_TurnAmount = 0;
    float m_ForwardAmount = 0;
    Vector3 m_GroundNormal = Vector3::up();
    float m_CapsuleHeight = 2;
    Vector3 m_CapsuleCenter;
    bool m_Crouching = false;
    bool m_Jumped = false;  // left the ground by jumping this step
    float m_StepDistance = 0;
    Vector3 m_LastPosition;
    int m_LastClip = -1;
    int m_FootstepsPlayed = 0;
    Ref<AudioClip> m_LastFootstep;
};
