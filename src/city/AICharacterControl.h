#pragma once
// The behaviour of every pedestrian, enemy and police officer of the city. Each has a fixed role
// (`charaterAction`, scene data). Unprovoked it wanders between random walkable points, dances or
// stands; provoked (hit by the hero, caught in gunfire, activated as an enemy) it chases the hero
// and fights him bare-handed within `fightrangeDistance` or shoots beyond it. It takes damage from
// the hero's fists and kicks, reacts to vehicles, and when its health (`status->hp`) runs out it
// falls as a ragdoll pushed away from the hero, drops one money bag, counts one kill and is gone 5 s
// later. Its decisions run in a routine every 0.1 s; the frame itself only checks for death.
//
// Movement: the navigation agent plans, the character mover (ThirdPersonCharacter) walks. The city's
// people keep their own body kinematic while alive, so the agent carries them and the mover, fed half
// the agent's desired velocity at each decision, turns that into the walking animation.
//
// Hits: a "fightingOrgan" volume of the hero (fist, shin) entering the character while the hero
// attacks takes `GlobalConstant::hitPower` and provokes it by role; the "Kick" volume takes 105 and
// makes the death push hard. A vehicle faster than 4 u/s touching it (a solid contact, or its trigger
// collider, whichever the character carries) is noticed: the hero's own vehicle raises the police alert
// and counts toward "KILL 100 PEOPLE"; the hit itself costs no health here.
//
// Death comes once, from any path that takes the health to 0 or less (the camera's aim, guns, fists,
// kicks, the take-down): one "dead" line, one kill on the level handler, one money bag. A take-down
// victim (its behaviour switched off by the take-down while the stealth flag is up) falls without a
// push and clears the flag; any other death pushes every body of the character away from the hero.
// While the behaviour is switched off (held in a take-down) the routine only watches for death.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "state/SharedTypes.h"

class Animator;
class AudioClip;
class AudioSource;
class Collider;
class NavMeshAgent;
class Rigidbody;
class StatusInGame;
class ThirdPersonCharacter;
class WeaponController;
template <class C>
class MethodTable;

class AICharacterControl : public Behaviour {
    GP_OBJECT(AICharacterControl, Behaviour)
public:
    static constexpr float kDecisionStep = 0.1f;  // seconds between two decisions
    static constexpr float kWanderRadius = 200;   // how far a wanderer looks for its next point
    static constexpr float kKickDamage = 105;     // one hit of the hero's kick volume
    static constexpr float kPush = 8;             // speed given to every body at death, away from the hero
    static constexpr float kHardPush = 20;        // the same after a kick or a vehicle hit
    static constexpr float kVehicleSpeed = 4;     // a vehicle faster than this (u/s) hits the character
    static constexpr float kRemoveAfter = 5;      // seconds a body lies before it is removed
    static constexpr float kCalmDown = 8;         // a provoked Dancer goes back to wandering after this
    static constexpr float kChaseSpeed = 6;       // following the hero, fleeing gunfire
    static constexpr float kRunSpeed = 7;         // a hit Runner, a Dancer calmed down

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
    // The shout is the audio source's own clip; a source without one is reported once.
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
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    Routine ChangePosition();
    void Decide();
    void Wander();
    void Chase(float turnRate);
    void CloseRangeChoice();
    void Follow();
    void Hunt();
    void PoliceManStaticStep();
    void GameOverCheck();
    void FightBack();
    void ShooterAlert();
    void HitByHero();
    void VehicleTouch(const Collider* collider, const Rigidbody* body, float speed);
    void Die();
    bool AgentUsable() const;
    float Remaining() const;
    float Stopping() const;
    void SetMover(bool on);
    void ShowWeapon(bool on);
    void SetBool(const std::string& name, bool value);
    Transform* Hero() const;
    RoutineHandle routine_;
    bool dead_ = false;
    bool reportedNoShout_ = false;
    bool decisionsStarted_ = false;
};
