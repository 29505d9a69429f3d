#pragma once
// Animator: plays the state machine of a controller asset (content/controllers/*.json, see
// AnimatorController.h) on a character, advancing once a frame in the engine's animation step:
//   transitions (any-state first, then the current state's, in file order), state time, animation
//   events, state hooks, then OnAnimatorIK(layer) on the object's behaviours for layers with an IK
//   pass, then the pose clips of the playing states are written to the bones.
//
// Normalized time is state time / clip length: 0 at the state's start, 1 after one full play, and
// it keeps counting past 1 (for looping and non-looping states alike). A disabled animator (or one
// on an inactive object) freezes: nothing advances and the bones keep their pose.
//
// Play(state, layer, normalizedTime) switches at once (GetCurrentAnimatorStateInfo sees the new
// state straight away), cancels any running transition and runs the state's enter hooks.
// Parameter names that the controller does not declare are added on first Set* with that type, so a
// scene whose controller lacks a parameter keeps working (one warning line names it).
//
// Root motion: states may carry a root velocity; each step's displacement is deltaPosition() /
// deltaRotation(). With applyRootMotion it is applied to the transform, unless onAnimatorMove is set,
// in which case that callback runs instead (the character mover uses it to drive its body).
//
// Bones: a character built from primitives names its parts after the human bones (HumanBodyBones
// below: "Hips", "Spine", "Chest", "Neck", "Head", "LeftUpperArm", ...). Pose clips address any
// descendant by path relative to the animator's object ("Hips/Spine/Head") or by bare name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class AnimatorController;
template <class C>
class MethodTable;
struct AnimatorRuntime;

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
GP_ENUM(AvatarIKGoal, LeftFoot, RightFoot, LeftHand, RightHand)

enum class HumanBodyBones {
    Hips,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    LastBone
};
GP_ENUM(HumanBodyBones, Hips, LeftUpperLeg, RightUpperLeg, LeftLowerLeg, RightLowerLeg, LeftFoot, RightFoot,
        Spine, Chest, Neck, Head, LeftShoulder, RightShoulder, LeftUpperArm, RightUpperArm, LeftLowerArm,
        RightLowerArm, LeftHand, RightHand, LastBone)

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorStateInfo {
    std::string name;  // the state's name ("Drive Car")
    std::string tag;
    int fullPathHash = 0;      // hash of "Layer.State"
    int shortNameHash = 0;     // hash of the state name (Animator::StringToHash)
    float normalizedTime = 0;  // counts past 1
    float length = 0;          // clip length in seconds
    float speed = 1;
    bool loop = false;
    bool IsName(const std::string& n) const;  // state name or "Layer.State"
    bool IsTag(const std::string& t) const { return tag == t; }
};

struct AnimatorTransitionInfo {
    std::string from, to;
    float normalizedTime = 0;  // progress of the blend, 0..1
    float duration = 0;        // seconds
};

class Animator : public Behaviour {
    GP_OBJECT(Animator, Behaviour)
public:
    Animator();
    ~Animator() override;

    // Scene data: {"type": "Animator", "controller": {"asset": "controllers/hero.json"}}
    Ref<AnimatorController> runtimeAnimatorController;
    bool applyRootMotion = false;
    float speed = 1.0f;
    // Off: each time the animator is enabled again (its object activated again) it starts over, in
    // every layer's default state with the parameters at their defaults, as a model shown for one
    // animation at a time needs; the bones keep their rest poses. On (the default): it goes on from
    // where it froze.
    bool keepAnimatorStateOnDisable = true;
    // Runs in place of applying root motion when set (the character mover's hook).
    std::function<void()> onAnimatorMove;

    void VisitFields(FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Replaces the controller at run time; parameters and states restart from the defaults.
    void SetController(AnimatorController* controller);
    AnimatorController* controller() const;

    // ---- parameters ----------------------------------------------------------------------
    void SetFloat(const std::string& name, float value);
    // Damped toward value: the critically damped spring with smoothing time dampTime over deltaTime.
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    void SetBool(const std::string& name, bool value);
    void SetInteger(const std::string& name, int value);
    // A trigger stays set until a transition consumes it or ResetTrigger clears it.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool HasParameter(const std::string& name) const;
    static int StringToHash(const std::string& name);

    // ---- states --------------------------------------------------------------------------
    // `state` is a state name or "Layer.State"; normalizedTime < 0 (the default) keeps the time when
    // the state is already playing and starts at 0 otherwise. An unknown state is one error line.
    void Play(const std::string& state, int layer = -1, float normalizedTime = -1.0f);
    // Starts a blend of `duration` seconds (normalized to the current state) into `state`.
    void CrossFade(const std::string& state, float normalizedDuration, int layer = -1,
                   float normalizedTime = -1.0f);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // empty name when not blending
    bool IsInTransition(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
    bool HasState(int layer, const std::string& state) const;

    // ---- layers --------------------------------------------------------------------------
    int layerCount() const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(const std::string& name) const;  // -1 when absent
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);  // the base layer stays at 1

    // ---- IK (set them in OnAnimatorIK; they are applied right after it) -------------------
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    void SetLookAtPosition(const Vector3& position);
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);
    Vector3 lookAtPosition() const;
    float lookAtWeight() const;

    // ---- bones and root motion -----------------------------------------------------------
    bool isHuman() const;  // has at least Hips and Head
    Transform* GetBoneTransform(HumanBodyBones bone) const;
    Vector3 deltaPosition() const { return deltaPosition_; }
    Quaternion deltaRotation() const { return deltaRotation_; }
    Vector3 velocity() const;  // deltaPosition / last step's time
    Vector3 bodyPosition() const;
    bool isInitialized() const;

    // Advances by dt seconds (the animation step calls it with the frame time) and writes the pose.
    void Advance(float dt);
    // Forgets the cached bones (call after adding or removing bone objects).
    void Rebind();
    // By name, for scene bindings and scenarios: SetTrigger, ResetTrigger, Play (a state on any layer),
    // Rebind.
    static void VisitMethods(MethodTable<Animator>& m);
    void PlayState(const std::string& state);  // Play(state) with the defaults

private:
    friend struct AnimatorRuntime;
    void EnsureRuntime();
    std::unique_ptr<AnimatorRuntime> rt_;
    bool enabledBefore_ = false;
    Vector3 deltaPosition_{};
    Quaternion deltaRotation_ = Quaternion::identity();
    float lastDt_ = 0;
};
