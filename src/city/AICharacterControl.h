#pragma once
// The behaviour of every pedestrian, enemy and police officer of the city. Each has a fixed role
// (`charaterAction`, scene data). Unprovoked it wanders between random walkable points, dances or
// stands; provoked (hit by the hero, caught in gunfire, activated as an enemy) it chases the hero
// and fights him bare-handed within `fightrangeDistance` or shoots beyond it. It takes damage from
// the hero's fists and kicks, reacts to vehicles, and when its health (`status->hp`) runs out it
// falls as a ragdoll pushed away from the hero, drops one money bag, counts one kill and is gone 5 s
// later. Its decisions run in a routine every 0.1 s; the frame itself only checks for death.
//
// Movement: the navigation agent plans, the character mover (ThirdPersonCharacter) walks.
#include <vector>

#include "platform/core/Engine.h"
#include "state/SharedTypes.h"

class Animator;
class AudioClip;
class AudioSource;
class NavMeshAgent;
class StatusInGame;
class ThirdPersonCharacter;
class WeaponController;
template <class C>
class MethodTable;

class AICharacterControl : public Behaviour {
    GP_OBJECT(AICharacterControl, Behaviour)
public:
    // Scene data.
    CharacterAction charaterAction = CharacterAction::Other;
    Ref<Transform> playerRoot;  // root of the ragdoll bones
    std::vector<Ref<AudioClip>> deathSoundClips;
    Ref<WeaponController> weapon;  // fired with LaunchWeapon(0); optional
    Ref<GameObject> WeaponObj;     // the visible weapon model; optional
    Prefab moneyBag;               // dropped where the character dies
    bool activeEnemy = false;      // hunts the hero (PoliceManStatic; also set by waves and the mini gun)
    Ref<GameObject> blood;         // only its presence is tested
    Ref<AudioSource> audioSource;  // the hands-up shout
    float walkBlend = 0;           // written once to "Walk"
    float danceBlend = 0;          // written to "Dance" while dancing

    // Run time.
    Ref<NavMeshAgent> agent;
    Ref<ThirdPersonCharacter> character;
    Ref<Animator> h_animator;
    Ref<StatusInGame> status;
    Ref<Transform> player;
    Vector3 randomDirection{};
    float fightrangeDistance = 2;
    bool isAttack = false;
    bool isActive = true;
    bool isBigHit = false;
    Quaternion targetlook = Quaternion::identity();
    bool isPlayerInRange = false;

    // Pick a new wandering destination (radius 200).
    virtual void MuckAbout();
    // A random walkable point near the character, or the world origin when none is found.
    Vector3 RandomNavmeshLocation(float radius);
    // Reaction to gunfire nearby (the proximity samplers, the mini gun).
    void RunOnFire();
    void HandsUpPlay();
    void HandsUpStop();
    // Delayed-call target: a provoked Dancer back to wandering.
    void MoveControlAfterAttack();
    void AttackAnimControl(bool on);
    // For animation events.
    void DeathCount();
    void ResetStopingDistance();

    bool dead() const { return dead_; }

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<AICharacterControl>& m);
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    Routine ChangePosition();
    void Wander();
    void Chase();
    void CloseRangeChoice();
    void Follow();
    void Die();
    RoutineHandle routine_;
    bool dead_ = false;
};

namespace AICharacterControlCalls {
// Switches off the character's own steering on this object (a take-down holds it). False when the
// object has no AI character.
bool Disable(const GameObject& go);
// Whether this AI character is engaging the hero (its activeEnemy); false for anything else.
bool ActiveEnemy(Behaviour* ai);
}  // namespace AICharacterControlCalls
