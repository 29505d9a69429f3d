/*
 * Moves a capsule body from one Move call per step, in a fixed order: ground check, turn, jump or
 * extra gravity, crouch, animator parameters, velocity, footsteps. m_IsGrounded ties these
 * together: the ground check sets it, a jump clears it, and the later steps read the result.
 * Velocity comes either from ApplyMotion or, with root motion, from the animator's callback into
 * OnAnimatorMove. Setup must run before the rest, so both Start and Move call it and it acts once.
 */
#include "platform/packages/ThirdPersonCharacter.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "state/GlobalConstant.h"

GP_REGISTER(ThirdPersonCharacter)

namespace {
constexpr float kHalf = 0.5f;
}

void ThirdPersonCharacter::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("m_MovingTurnSpeed", m_MovingTurnSpeed);
    f("m_StationaryTurnSpeed", m_StationaryTurnSpeed);
    f("m_JumpPower", m_JumpPower);
    f("m_GravityMultiplier", m_GravityMultiplier);
    f("m_RunCycleLegOffset", m_RunCycleLegOffset);
    f("m_MoveSpeedMultiplier", m_MoveSpeedMultiplier);
    f("m_AnimSpeedMultiplier", m_AnimSpeedMultiplier);
    f("m_GroundCheckDistance", m_GroundCheckDistance);
    f("m_MoveSpeed", m_MoveSpeed);
    f("m_UseRootMotion", m_UseRootMotion);
    f("m_StepInterval", m_StepInterval);
    f("m_FootstepSounds", m_FootstepSounds);
    f("m_WaterFootstepSounds", m_WaterFootstepSounds);
    f("m_FootstepVolume", m_FootstepVolume);
}

void ThirdPersonCharacter::VisitMethods(MethodTable<ThirdPersonCharacter>& m) {
    m("PlayFootStepAudio", &ThirdPersonCharacter::PlayFootStepAudio);
}

void ThirdPersonCharacter::Start() { Setup(); }

// Runs once, because a second run could record a crouched capsule or a shortened ground check as
// the authored values that standing up and falling return to.
void ThirdPersonCharacter::Setup() {
    if (m_SetUp) return;
    m_SetUp = true;
    m_Rigidbody = GetComponent<Rigidbody>();
    m_Animator = GetComponent<Animator>();
    m_Capsule = GetComponent<CapsuleCollider>();
    m_AudioSource = GetComponent<AudioSource>();
    if (m_Capsule) {
        m_CapsuleHeight = m_Capsule->height;
        m_CapsuleCenter = m_Capsule->center;
    }
    // Physics must not tip the capsule over; the only turning done here is the explicit rotation
    // in ApplyExtraTurnRotation.
    if (m_Rigidbody) m_Rigidbody->constraints = RigidbodyConstraints::FreezeRotation;
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
    // Starts the footstep distance from here, so the first step does not count the way from the
    // world origin.
    m_LastPosition = transform().position();
    if (m_Animator) m_Animator->onAnimatorMove = [this] { OnAnimatorMove(); };
}

// The callback set in Setup captures this, so an animator that outlives the mover must not keep
// it.
void ThirdPersonCharacter::OnDestroy() {
    if (auto* a = m_Animator.get()) a->onAnimatorMove = nullptr;
}

void ThirdPersonCharacter::Move(Vector3 move, bool crouch, bool jump) {
    Setup();
    if (!m_Rigidbody) return;
    // A world-space move vector becomes a turn amount and a forward amount along the ground.
    if (move.magnitude() > 1) move.Normalize();
    // In local space z is forward and x is right, which lets the next lines read turn and forward
    // amounts straight off the vector.
    move = transform().InverseTransformDirection(move);
    CheckGroundStatus();
    move = Vector3::ProjectOnPlane(move, m_GroundNormal);
    // Radians from the facing: input straight to the right gives atan2(1, 0) = 1.57 and a forward
    // amount of 0, so the character turns on the spot. No input gives 0 for both.
    m_TurnAmount = std::atan2(move.x, move.z);
    m_ForwardAmount = move.z;
    ApplyExtraTurnRotation();
    m_Jumped = false;
    if (m_IsGrounded)
        HandleGroundedMovement(crouch, jump);
    else
        HandleAirborneMovement();
    ScaleCapsuleForCrouching(crouch);
    PreventStandingInLowHeadroom();
    UpdateAnimator(move);
    if (!UsesRootMotion()) ApplyMotion();
    ProgressStepCycle(Time::deltaTime);
}

bool ThirdPersonCharacter::UsesRootMotion() const {
    return m_UseRootMotion && m_Animator && m_Animator->isActiveAndEnabled();
}

// The ray starts 0.1 above the feet and is 0.1 longer than m_GroundCheckDistance, so it ends that
// distance below them: 0.2 long for a distance of 0.1. Without a physics world the character
// counts as airborne, with an upright normal.
void ThirdPersonCharacter::CheckGroundStatus() {
    // From a little above the feet, looking through the mover's own body and trigger volumes.
    RaycastHit hit;
    auto* world = PhysicsWorld::Find();
    const bool grounded =
        world && world->Raycast(transform().position() + Vector3::up() * 0.1f, Vector3::down(),
                                0.1f + m_GroundCheckDistance, {Physics::DefaultRaycastLayers, false}, hit,
                                m_Rigidbody.get());
    if (grounded) {
        m_GroundNormal = hit.normal;
        m_IsGrounded = true;
    } else {
        m_IsGrounded = false;
        m_GroundNormal = Vector3::up();
    }
    if (m_UseRootMotion && m_Animator) m_Animator->applyRootMotion = m_IsGrounded;
}

void ThirdPersonCharacter::ApplyExtraTurnRotation() {
    // Turning faster the faster it goes, on top of what the animation turns.
    const float turnSpeed = Mathf::Lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, m_ForwardAmount);
    transform().Rotate({0, m_TurnAmount * turnSpeed * Time::deltaTime, 0});
}

void ThirdPersonCharacter::HandleGroundedMovement(bool crouch, bool jump) {
    // With a controller a jump must start from the "Grounded" state; without one there is no state
    // to wait for.
    const bool animatorReady = !m_Animator || !m_Animator->controller() ||
                               m_Animator->GetCurrentAnimatorStateInfo(0).IsName("Grounded");
    if (jump && !crouch && animatorReady) {
        Vector3 v = m_Rigidbody->velocity;
        m_Rigidbody->velocity = {v.x, m_JumpPower, v.z};
        // Cleared at once so that the crouch, animator and motion steps of this same Move already
        // treat the body as airborne and leave the take-off speed alone.
        m_IsGrounded = false;
        m_Jumped = true;
        if (m_Animator) m_Animator->applyRootMotion = false;
        m_GroundCheckDistance = 0.1f;
    }
}

void ThirdPersonCharacter::HandleAirborneMovement() {
    // Only the part beyond normal gravity: a multiplier of 2 adds one more gravity, 1 adds
    // nothing.
    const Vector3 extraGravity = Physics::gravity * m_GravityMultiplier - Physics::gravity;
    m_Rigidbody->AddForce(extraGravity, ForceMode::Acceleration);
    // While rising, the check shrinks to 0.01 so the ground just left is not taken for a landing;
    // once falling, the authored distance returns.
    m_GroundCheckDistance = m_Rigidbody->velocity.y < 0 ? m_OrigGroundCheckDistance : 0.01f;
}

// Sweeps a sphere of half the capsule's radius upward, measured by the standing height even while
// crouched. For height 2 and radius 0.5 its centre goes from 0.25 to 2 above the feet. Without a
// capsule or a physics world nothing blocks.
bool ThirdPersonCharacter::HeadroomBlocked() const {
    if (!m_Capsule) return false;
    auto* world = PhysicsWorld::Find();
    if (!world) return false;
    const float radius = m_Capsule->radius * kHalf;
    const float distance = m_CapsuleHeight - radius;
    RaycastHit hit;
    return world->SphereCast(transform().position() + Vector3::up() * radius, radius, Vector3::up(), distance,
                             {Physics::DefaultRaycastLayers, false}, hit, m_Rigidbody.get());
}

void ThirdPersonCharacter::ScaleCapsuleForCrouching(bool crouch) {
    if (!m_Capsule) return;
    if (m_IsGrounded && crouch) {
        if (m_Crouching) return;
        m_Capsule->height = m_CapsuleHeight * kHalf;
        // Halving the centre along with the height keeps the bottom in place: height 2 around y =
        // 1 becomes height 1 around y = 0.5, both starting at 0.
        m_Capsule->center = m_CapsuleCenter * kHalf;
        m_Crouching = true;
        return;
    }
    if (m_Crouching && HeadroomBlocked()) return;  // no room to stand up
    m_Capsule->height = m_CapsuleHeight;
    m_Capsule->center = m_CapsuleCenter;
    m_Crouching = false;
}

void ThirdPersonCharacter::PreventStandingInLowHeadroom() {
    // Stay crouched in places where standing would hit the ceiling.
    if (!m_Crouching && m_Capsule && m_Capsule->height < m_CapsuleHeight && HeadroomBlocked())
        m_Crouching = true;
}

void ThirdPersonCharacter::UpdateAnimator(const Vector3& move) {
    Animator* a = m_Animator.get();
    if (!a || !a->isActiveAndEnabled()) return;
    const float dt = Time::deltaTime;
    a->SetFloat("Forward", m_ForwardAmount, 0.1f, dt);
    a->SetFloat("Turn", m_TurnAmount, 0.1f, dt);
    a->SetBool("Crouch", m_Crouching);
    a->SetBool("OnGround", m_IsGrounded);
    if (!m_IsGrounded) a->SetFloat("Jump", m_Rigidbody->velocity.y);
    // Which leg is in front, from the run cycle (legs cross at 0 and 0.5 of it): the jump starts
    // from that leg.
    const float runCycle =
        Mathf::Repeat(a->GetCurrentAnimatorStateInfo(0).normalizedTime + m_RunCycleLegOffset, 1);
    const float jumpLeg = (runCycle < kHalf ? 1.0f : -1.0f) * m_ForwardAmount;
    // Written on the ground only, so the leg chosen at take-off holds for the whole jump.
    if (m_IsGrounded) a->SetFloat("JumpLeg", jumpLeg);
    a->speed = m_IsGrounded && move.magnitude() > 0 ? m_AnimSpeedMultiplier : 1.0f;
}

void ThirdPersonCharacter::ApplyMotion() {
    if (!m_IsGrounded || m_Jumped || m_Rigidbody->isKinematic) return;
    // Along the ground's plane, so slopes are walked up and down rather than pushed into.
    const Vector3 desired = transform().forward() * (m_ForwardAmount * m_MoveSpeed * m_MoveSpeedMultiplier);
    Vector3 v = Vector3::ProjectOnPlane(desired, m_GroundNormal);
    // Downward speed is carried over so the body stays pressed to the ground; upward speed is not.
    v.y += std::min(0.0f, m_Rigidbody->velocity.y);
    m_Rigidbody->velocity = v;
}

void ThirdPersonCharacter::OnAnimatorMove() {
    // Root motion drives the body: the animation's displacement, scaled, as velocity.
    Animator* a = m_Animator.get();
    if (!a || !m_Rigidbody || !m_IsGrounded || m_Rigidbody->isKinematic) return;
    const float dt = Time::deltaTime;
    if (dt <= 0) return;
    Vector3 v = a->deltaPosition() * m_MoveSpeedMultiplier / dt;
    // Vertical speed stays with physics; the animation drives the horizontal part only.
    v.y = m_Rigidbody->velocity.y;
    m_Rigidbody->velocity = v;
}

void ThirdPersonCharacter::ProgressStepCycle(float dt) {
    const Vector3 p = transform().position();
    Vector3 delta = p - m_LastPosition;
    // Updated before the airborne return, so distance covered in a jump is not counted as walking
    // after landing.
    m_LastPosition = p;
    delta.y = 0;
    if (!m_IsGrounded || dt <= 0) return;
    m_StepDistance += delta.magnitude();
    if (m_StepDistance < m_StepInterval || m_StepInterval <= 0) return;
    m_StepDistance = 0;
    PlayFootStepAudio();
}

void ThirdPersonCharacter::PlayFootStepAudio() {
    AudioSource* source = m_AudioSource.get();
    if (!source || GlobalConstant::isSwmming) return;
    const auto& set = GlobalConstant::isWalkOnWater ? m_WaterFootstepSounds : m_FootstepSounds;
    // In water the grounded test is skipped, as the feet may not reach the bottom.
    if (!GlobalConstant::isWalkOnWater && !m_IsGrounded) return;
    if (set.empty()) return;
    // A random clip of the set, never the same one twice in a row.
    const int n = static_cast<int>(set.size());
    int i = 0;
    if (n > 1 && m_LastClip >= 0 && m_LastClip < n) {
        // Draws from one clip fewer and steps over the last one: with 4 clips and last 1, draws 0,
        // 1, 2 become 0, 2, 3. m_LastClip is shared by both sets, hence the range check above when
        // the other set is smaller.
        i = Random::Range(0, n - 1);
        if (i >= m_LastClip) ++i;
    } else if (n > 1) {
        i = Random::Range(0, n);
    }
    m_LastClip = i;
    if (AudioClip* clip = set[static_cast<size_t>(i)].get()) {
        source->PlayOneShot(clip, m_FootstepVolume);
        m_LastFootstep = clip;
        ++m_FootstepsPlayed;
    }
}
