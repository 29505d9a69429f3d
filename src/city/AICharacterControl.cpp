/*
 * Runs one person of the city: a coroutine decides at a fixed step, by charaterAction, whether to
 * wander, dance, chase, fight or shoot, and sets the nav agent, the mover and the animator to
 * match. Hits, vehicle contacts and gunfire arrive between decisions and change hp, isAttack and
 * the animator flags, which the next decision picks up. Update, Decide and OnCollisionEnter can
 * each find the person dead; Die then runs once, ends the coroutine and leaves a ragdoll. The
 * flags in GlobalConstant are shared by all persons, so one person's write is seen by the others.
 */
#include "city/AICharacterControl.h"

#include <algorithm>
#include <cmath>

#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "missions/AchievementUpdater.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "state/GlobalConstant.h"
#include "state/StatusInGame.h"
#include "weapons/EffectsPool.h"
#include "weapons/WeaponController.h"

GP_REGISTER(AICharacterControl)

namespace {
using G = GlobalConstant;

// The walkable areas a wanderer picks its points on (area 0, the city's streets and pavements).
constexpr int kWalkableMask = 1;
// A chaser asks for a new path only once the hero has moved this far from the last one's end: a
// path request every tick for every chaser would keep the crowd's planner busy for nothing.
constexpr float kRetarget = 0.5f;
// The police's stopping distance set by the animation event ResetStopingDistance.
constexpr float kPoliceStoppingDistance = 14;

// Animator parameters, made once (the decisions run for every person ten times a second).
const std::string kWalk = "Walk", kDance = "Dance";
const std::string kWalkInAttack = "walkInAttack", kIsShooter = "isShooter", kStartFight = "StartFight",
                  kWeaponOn = "weaponOn", kOnGameOver = "onGameOver", kIsDance = "isDance", kIsRun = "isRun",
                  kIsAttack = "isAttack", kRunOnfire = "RunOnfire";
}  // namespace

void AICharacterControl::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("charaterAction", charaterAction);
    f("playerRoot", playerRoot);
    f("deathSoundClips", deathSoundClips);
    f("weapon", weapon);
    f("WeaponObj", WeaponObj);
    f("moneyBag", moneyBag);
    f("activeEnemy", activeEnemy);
    f("blood", blood);
    f("audioSource", audioSource);
    f("walkBlend", walkBlend);
    f("danceBlend", danceBlend);
    // Run time, readable by the scenario runner.
    f("agent", agent);
    f("character", character);
    f("h_animator", h_animator);
    f("status", status);
    f("player", player);
    f("randomDirection", randomDirection);
    f("fightrangeDistance", fightrangeDistance);
    f("isAttack", isAttack);
    f("isActive", isActive);
    f("isBigHit", isBigHit);
    f("isPlayerInRange", isPlayerInRange);
}

void AICharacterControl::VisitMethods(MethodTable<AICharacterControl>& m) {
    m("MuckAbout", &AICharacterControl::MuckAbout);
    m("RunOnFire", &AICharacterControl::RunOnFire);
    m("HandsUpPlay", &AICharacterControl::HandsUpPlay);
    m("HandsUpStop", &AICharacterControl::HandsUpStop);
    m("MoveControlAfterAttack", &AICharacterControl::MoveControlAfterAttack);
    m("AttackAnimControl", &AICharacterControl::AttackAnimControl);
    m("DeathCount", &AICharacterControl::DeathCount);
    m("ResetStopingDistance", &AICharacterControl::ResetStopingDistance);
}

// ---- helpers ---------------------------------------------------------------------------------

Transform* AICharacterControl::Hero() const {
    // Looked up at each call and null without a controller or a hero, so a caller that got null
    // can simply ask again at a later decision.
    GameController* gc = GameController::Instance.get();
    return gc ? gc->MainPlayer.get() : nullptr;
}

bool AICharacterControl::AgentUsable() const { return agent && agent->isActiveAndEnabled(); }

// Infinite while there is no path (or no working agent), as the agent reports it.
float AICharacterControl::Remaining() const {
    // Infinity fits neither test of the hunters: it is not within the stopping distance, and
    // isfinite rejects it for following. A person without a path thus keeps its present state.
    return AgentUsable() ? agent->remainingDistance() : Mathf::Infinity;
}

// The 0 without an agent goes with Remaining's infinity, so such a person never counts as arrived.
float AICharacterControl::Stopping() const { return agent ? agent->stoppingDistance : 0.0f; }

void AICharacterControl::SetMover(bool on) {
    if (character) character->SetEnabled(on);
}

void AICharacterControl::ShowWeapon(bool on) {
    if (WeaponObj) WeaponObj->SetActive(on);
}

void AICharacterControl::SetBool(const std::string& name, bool value) {
    if (h_animator) h_animator->SetBool(name, value);
}

// ---- start and the frame ---------------------------------------------------------------------

void AICharacterControl::Start() {
    h_animator = GetComponent<Animator>();
    if (h_animator) h_animator->SetFloat(kWalk, walkBlend);
    agent = GetComponent<NavMeshAgent>();
    character = GetComponent<ThirdPersonCharacter>();
    status = GetComponent<StatusInGame>();
    // Raised before the coroutine starts, because ChangePosition loops only while it is set.
    isActive = true;
    // The static policeman gets no first destination: he stands until activeEnemy wakes him in
    // PoliceManStaticStep.
    if (charaterAction == CharacterAction::PoliceManStatic) {
        player = Hero();
    } else if (AgentUsable()) {
        agent->SetDestination(RandomNavmeshLocation(kWanderRadius));
    }
    routine_ = StartCoroutine(ChangePosition());
    // Until this is set OnEnable starts nothing; otherwise the enable that comes before Start
    // would lead to two decision loops for one person.
    decisionsStarted_ = true;
}

// Switching the object off ends its routines, and Start does not come again: a person switched off
// and on (a group of the city hidden for a while) takes up its decisions where they stood.
void AICharacterControl::OnDisable() {
    // Only a switched-off object loses its routines. When just the behaviour is switched off, as
    // in a take-down, the loop goes on, so the handle is kept and OnEnable does not start a second
    // loop.
    if (!gameObject().activeInHierarchy()) routine_ = {};
}

void AICharacterControl::OnEnable() {
    if (decisionsStarted_ && isActive && !dead_ && !routine_) routine_ = StartCoroutine(ChangePosition());
}

void AICharacterControl::Update() {
    // Checked every frame, so a death shows at once and need not wait for the next decision.
    if (!dead_ && status && status->hp <= 0) {
        Die();
        isActive = false;
    }
}

// ---- movement ---------------------------------------------------------------------------------

Vector3 AICharacterControl::RandomNavmeshLocation(float radius) {
    // The point lies within radius of the person and the mesh is searched within radius of that
    // point, so the result can be up to twice as far away: 20 units for a radius of 10.
    randomDirection = Random::insideUnitSphere() * radius + transform().position();
    NavMeshHit hit;
    if (NavMesh::SamplePosition(randomDirection, hit, radius, kWalkableMask)) return hit.position;
    // A miss returns the world origin, which callers pass to the agent like any found point.
    return Vector3::zero();
}

void AICharacterControl::MuckAbout() {
    if (AgentUsable()) agent->SetDestination(RandomNavmeshLocation(kWanderRadius));
}

void AICharacterControl::Wander() {
    if (!AgentUsable()) return;
    // A destination the mesh could not reach leaves no path and an infinite remaining distance:
    // the wanderer would stand there for good, so it picks another point (once it stands on the
    // mesh at all: off it, every pick would fail the same way).
    const bool stuck = !agent->hasPath() && agent->isOnNavMesh();
    // The stuck test is needed because an infinite remaining distance never passes the arrival
    // test beside it.
    if (stuck || agent->remainingDistance() <= Stopping()) {
        MuckAbout();
    } else if (character && character->isActiveAndEnabled()) {
        // The mover gets half of what the agent wants: a desired velocity of (0, 0, 2) becomes (0,
        // 0, 1).
        character->Move(agent->desiredVelocity() * 0.5f, false, false);
    }
}

void AICharacterControl::Chase(float turnRate) {
    Transform* hero = player.get();
    if (!hero) return;
    const Vector3 target = hero->position();
    // Compares squares to spare the root. A hero 0.4 from the last destination gives 0.16, below
    // 0.25, and the path stays; at 0.6 it is 0.36 and a new path is requested.
    if (AgentUsable() &&
        (!agent->hasPath() || (agent->destination() - target).sqrMagnitude() > kRetarget * kRetarget))
        agent->SetDestination(target);
    // Level: a hero up on a car roof is looked at, not leant toward.
    Vector3 look = target - transform().position();
    look.y = 0;
    // With the hero straight above or on the same spot nothing is left to look along, and
    // normalizing would give no direction; the person keeps its heading.
    if (look.sqrMagnitude() < 1e-6f) return;
    targetlook = Quaternion::LookRotation(look.normalized());
    // Turns by a share of the angle still open. With turnRate 10 and a frame of 0.02 s the share
    // is 0.2, so a person 90 degrees off is 72 off afterwards.
    transform().SetRotation(
        Quaternion::Slerp(transform().rotation(), targetlook, turnRate * Time::deltaTime));
}

void AICharacterControl::CloseRangeChoice() {
    Transform* hero = player.get();
    if (!hero) return;
    // Callers have already found the person within the stopping distance of its path; this
    // straight-line distance then picks fists or gun. The limit itself counts as fist range: with
    // a range of 2, a hero at 2.0 is fought and one at 2.1 is shot at.
    if (Vector3::Distance(hero->position(), transform().position()) <= fightrangeDistance) {
        G::isEnemyFight = true;
        SetBool(kStartFight, true);
        ShowWeapon(false);
    } else {
        ShowWeapon(true);
        G::isEnemyFight = false;
        SetBool(kStartFight, false);
        SetBool(kWeaponOn, true);
        // Asked again at every decision spent at this range, not once on arrival.
        if (weapon) weapon->LaunchWeapon(0);
    }
}

void AICharacterControl::Follow() {
    ShowWeapon(false);
    SetBool(kWeaponOn, false);
    if (agent) agent->speed = kChaseSpeed;
    // Undoes the switch-off Hunt makes on arrival; without it a policeman whose hero walks away
    // would keep a disabled mover.
    SetMover(true);
}

// The hunt of the police: chase; close to the hero shout and fight or shoot, farther follow him.
void AICharacterControl::Hunt() {
    Chase(10);
    // Read after Chase, which may have just requested a path. While the distance is still infinite
    // neither branch runs, so shout, weapon and mover stay as they are until a later decision.
    const float remaining = Remaining();
    if (remaining <= Stopping()) {
        HandsUpPlay();
        SetMover(false);
        CloseRangeChoice();
    } else if (std::isfinite(remaining)) {
        HandsUpStop();
        Follow();
    }
}

// ---- decisions --------------------------------------------------------------------------------

Routine AICharacterControl::ChangePosition() {
    while (isActive) {
        Decide();
        // A death or the end of the game may have cleared the flag inside Decide; leaving here
        // avoids one more wait before the loop test.
        if (!isActive) break;
        co_await Seconds{kDecisionStep};
    }
}

void AICharacterControl::Decide() {
    // Stands before the enabled test on purpose: a person held in a take-down has its behaviour
    // off and gets no Update, so this is where its death is noticed.
    if (status && status->hp <= 0) {
        Die();
        isActive = false;
        return;
    }
    // Held in a take-down: the hero steers the body; only its death is watched for.
    if (!enabled()) return;
    // isAttack can be raised by a hit or a shot before the hero was ever looked up. If the game is
    // already decided by then, the loop ends for good, since OnEnable restarts it only while
    // isActive holds.
    if (isAttack && !player) {
        if (G::isGameOver || G::isGameSuccess) {
            isActive = false;
            return;
        }
        // May still be null; Chase and CloseRangeChoice then return early and the lookup is
        // repeated at the next decision.
        player = Hero();
    }
    switch (charaterAction) {
        case CharacterAction::Fighter:
            if (isAttack) {
                Chase(10);
                const float remaining = Remaining();
                const bool arrived = remaining <= Stopping();
                // Mover and walking animation go off together on arrival and on again once the
                // hero is out of reach. Without a path the distance is infinite, which counts as
                // not arrived.
                SetMover(!arrived);
                SetBool(kWalkInAttack, !arrived);
            } else if (agent) {
                Wander();
            }
            break;
        case CharacterAction::Runner:
            // Runners never chase: a hit or gunfire changes only their speed and animation, and
            // they go on from point to point.
            Wander();
            break;
        case CharacterAction::Shooter:
            // Unlike the police in Hunt, a shooter gives no shout and keeps the mover on while
            // close to the hero.
            if (isAttack) {
                Chase(10);
                const float remaining = Remaining();
                if (remaining <= Stopping())
                    CloseRangeChoice();
                else if (std::isfinite(remaining))
                    Follow();
            } else {
                Wander();
            }
            GameOverCheck();
            break;
        case CharacterAction::PoliceManStatic:
            PoliceManStaticStep();
            break;
        case CharacterAction::PoliceMan:
            if (!isAttack) {
                if (!status || status->hp > 0) Wander();
            } else {
                Hunt();
            }
            GameOverCheck();
            break;
        case CharacterAction::Dancer:
            if (!isAttack) {
                SetBool(kIsDance, true);
                if (h_animator) h_animator->SetFloat(kDance, danceBlend);
                // Speed 0 holds the dancer in place. The first hit turns it into a Fighter, after
                // which this case no longer applies.
                if (agent) agent->speed = 0;
            }
            break;
        case CharacterAction::Other:
            break;
    }
}

void AICharacterControl::PoliceManStaticStep() {
    // Read anew each time, so the policeman follows whichever hero the controller holds now.
    player = Hero();
    // Wakes the policeman once: isPlayerInRange bars a second pass, and Hunt below takes over in
    // this same decision. Game over clears that flag again, but the test on isGameOver keeps him
    // from waking while it lasts.
    if (activeEnemy && !isPlayerInRange && !G::isGameOver) {
        isPlayerInRange = true;
        if (agent) {
            // The order matters: the agent must be enabled and placed on the mesh at the body's
            // position before it can accept a destination.
            agent->SetEnabled(true);
            agent->speed = kChaseSpeed;
            agent->Warp(transform().position());
            if (player) agent->SetDestination(player->position());
        }
        if (player) {
            Vector3 look = player->position() - transform().position();
            look.y = 0;
            if (look.sqrMagnitude() > 1e-6f) {
                targetlook = Quaternion::LookRotation(look.normalized());
                // At a frame of 0.01 s the factor is 1, a full turn in one go, where the 10 used
                // by Hunt would give a tenth of it.
                transform().SetRotation(
                    Quaternion::Slerp(transform().rotation(), targetlook, 100 * Time::deltaTime));
            }
        }
        SetBool(kIsShooter, true);
        ShowWeapon(true);
        G::isEnemyFight = false;
        SetBool(kStartFight, false);
        SetBool(kWeaponOn, true);
        if (weapon) weapon->LaunchWeapon(0);
        // The path was requested a moment ago and may not be known yet. An infinite distance
        // leaves the weapon drawn, while a known and longer one puts it away and sends him after
        // the hero.
        const float remaining = Remaining();
        if (remaining > Stopping() && std::isfinite(remaining)) {
            HandsUpStop();
            Follow();
        }
    }
    if (!isPlayerInRange) return;
    if (G::isGameOver) {
        // Happens once per game over: with isPlayerInRange cleared below, later decisions return
        // at the test above.
        Wander();
        SetBool(kOnGameOver, true);
        isPlayerInRange = false;
        return;
    }
    Hunt();
}

void AICharacterControl::GameOverCheck() {
    // Called after the step of shooters and police, so the decision in which the game ends is
    // still carried out; with isAttack cleared the next one wanders.
    if (!G::isGameOver) return;
    isAttack = false;
    SetBool(kOnGameOver, true);
}

// ---- hits ---------------------------------------------------------------------------------------

void AICharacterControl::OnTriggerEnter(Collider& other) {
    if (dead_) return;
    // Touching the hero's limbs does no harm by itself; it counts only while G::isAttack marks a
    // strike.
    if (other.CompareTag("fightingOrgan") && G::isAttack) HitByHero();
    if (dead_) return;
    if (other.CompareTag("Kick") && status) {
        // A kick costs hp but provokes no reaction. isBigHit is cleared only in Die, so someone
        // who survives the kick still gets the hard push at a later death.
        status->hp -= kKickDamage;
        isBigHit = true;
    }
    if (other.CompareTag("Vehicle") || other.CompareTag("vehicle_collider")) {
        const Rigidbody* body = other.attachedRigidbody();
        // A trigger reports no closing speed, so the body's present speed has to do; without a
        // body it is 0 and VehicleTouch returns at once.
        VehicleTouch(&other, body, body ? body->velocity.magnitude() : 0.0f);
    }
}

void AICharacterControl::OnCollisionEnter(const Collision& collision) {
    if (dead_ || !collision.collider) return;
    const Collider& other = *collision.collider;
    if (other.CompareTag("fightingOrgan") && G::isAttack && status) {
        status->hp -= G::hitPower;
        // Death follows here directly, while HitByHero leaves it to the next check. Clearing
        // G::isAttack also ends the strike, so further contacts do not count until it is raised
        // again.
        if (status->hp <= 0) {
            G::isEnemyFight = false;
            G::isAttack = false;
            Die();
            isActive = false;
        }
        return;
    }
    if (other.CompareTag("Vehicle") || other.CompareTag("vehicle_collider")) {
        // The contact is reported after the step that made it: the speed the body came in with is the
        // larger of its speed now and the closing speed before the step.
        const float now = collision.rigidbody ? collision.rigidbody->velocity.magnitude() : 0.0f;
        // A car that came in at 8 and was slowed to 1 by the impact counts as 8.
        VehicleTouch(&other, collision.rigidbody, std::max(now, collision.relativeVelocity.magnitude()));
    }
}

// A fist or shin of the punching or kicking hero.
void AICharacterControl::HitByHero() {
    if (!status) return;
    status->hp -= G::hitPower;
    if (status->hp <= 0) {
        G::isEnemyFight = false;  // the death follows from the frame's check
        return;
    }
    switch (charaterAction) {
        case CharacterAction::Fighter:
            FightBack();
            break;
        case CharacterAction::Runner:
            isAttack = true;
            SetBool(kIsRun, true);
            SetBool(kIsAttack, true);
            SetBool(kRunOnfire, false);
            if (agent) agent->speed = kRunSpeed;
            Debug::Log("RunAttack");
            break;
        case CharacterAction::Shooter:
        case CharacterAction::PoliceMan:
            // Drops the wandering path, so Chase finds none at the next decision and heads for the
            // hero at once.
            if (agent) agent->ResetPath();
            isAttack = true;
            SetBool(kIsShooter, true);
            SetBool(kRunOnfire, false);
            G::isEnemyFight = true;
            break;
        case CharacterAction::Dancer:
            FightBack();  // its attack animation makes it a Fighter for good
            // FightBack has already made this person a Fighter, so later hits take the Fighter
            // case and do not schedule another calm-down.
            Invoke("MoveControlAfterAttack", kCalmDown, [this] { MoveControlAfterAttack(); });
            break;
        case CharacterAction::PoliceManStatic:
        // These two lose hp but do not react; the static policeman is woken by activeEnemy alone.
        case CharacterAction::Other:
            break;
    }
}

void AICharacterControl::FightBack() {
    ShowWeapon(true);
    Debug::Log("isFighter");
    isAttack = true;
    AttackAnimControl(true);
    G::isEnemyFight = true;
}

void AICharacterControl::MoveControlAfterAttack() {
    // Comes from a timer as well, and the person may have died in the meantime.
    if (dead_) return;
    G::isEnemyFight = false;
    SetMover(true);
    ShowWeapon(false);
    if (agent) agent->speed = kRunSpeed;
    isAttack = false;
    AttackAnimControl(false);
    if (agent) {
        // Enabled before the reset and MuckAbout, which asks for a destination only from a working
        // agent.
        agent->SetEnabled(true);
        agent->ResetPath();
    }
    MuckAbout();
    Debug::Log("isItcalling after");
}

void AICharacterControl::VehicleTouch(const Collider* collider, const Rigidbody* body, float speed) {
    // The limit is strict: a touch at exactly kVehicleSpeed is ignored. Nothing below takes hp;
    // the touch only marks the person for the hard push and, with the hero driving, sets the
    // shared flags.
    if (!body || speed <= kVehicleSpeed) return;
    if (transform().childCount() > 0 && blood && EffectsPool::Instance) isBigHit = true;
    const TrafficDriver* driver = body->gameObject().GetComponentInParent<TrafficDriver>();
    // The driver is searched upward from the body first, then from the touched collider, which may
    // sit in another branch of the vehicle.
    if (!driver && collider) driver = collider->gameObject().GetComponentInParent<TrafficDriver>();
    if (!driver || driver->vehicleStatus != VehicleStatus::Player) return;
    // While this is set, RunOnFire no longer alerts shooters; the police still answer every shot.
    G::policeManActive = true;
    isBigHit = true;
    AchievementUpdater::Instance().Add("KILL 100 PEOPLE", 1);
}

void AICharacterControl::AttackAnimControl(bool on) {
    SetBool(kIsAttack, on);
    SetBool(kIsRun, !on);
    SetBool(kRunOnfire, !on);
    SetBool(kIsDance, !on);
    // Applies to either value of the argument, and nothing here turns a Fighter back into a
    // Dancer.
    if (charaterAction == CharacterAction::Dancer) charaterAction = CharacterAction::Fighter;
}

// ---- gunfire and shouts -----------------------------------------------------------------------

void AICharacterControl::RunOnFire() {
    if (dead_ || (status && status->hp <= 0)) return;
    switch (charaterAction) {
        case CharacterAction::Fighter:
        case CharacterAction::Runner:
            // With the hero on a vehicle, fighters and runners ignore the shot; shooters and
            // police are not subject to this test.
            if (G::isOnVehicle) return;
            SetBool(kRunOnfire, true);
            if (agent) agent->speed = kChaseSpeed;
            break;
        case CharacterAction::Shooter:
            if (!G::policeManActive) ShooterAlert();
            break;
        case CharacterAction::PoliceMan:
            ShooterAlert();
            break;
        case CharacterAction::PoliceManStatic:
        case CharacterAction::Dancer:
        case CharacterAction::Other:
            break;
    }
}

void AICharacterControl::ShooterAlert() {
    // As after a hit, the old path goes so that the chase starts at the next decision.
    // G::isEnemyFight is left alone, because a shot heard is not yet a fight at close range.
    if (agent) agent->ResetPath();
    isAttack = true;
    SetBool(kIsShooter, true);
    SetBool(kRunOnfire, false);
}

void AICharacterControl::HandsUpPlay() {
    if (!audioSource) return;
    if (!audioSource->clip) {
        // Scene data without the shout: said once, not at every decision of the hunt.
        if (!reportedNoShout_)
            Debug::LogError("AICharacterControl on '", gameObject().name,
                            "': its audioSource has no clip, so there is no hands-up shout");
        reportedNoShout_ = true;
        return;
    }
    // Hunt calls this at every decision near the hero; the idle test keeps the shout from starting
    // over each time.
    if (!audioSource->isPlaying()) audioSource->Play();
}

void AICharacterControl::HandsUpStop() {
    if (audioSource && audioSource->isPlaying()) audioSource->Stop();
}

// A global count, separate from the level's currentKilled, which Die raises.
void AICharacterControl::DeathCount() { ++G::currentKilledEnemy; }

void AICharacterControl::ResetStopingDistance() {
    if (agent) agent->stoppingDistance = kPoliceStoppingDistance;
}

// ---- death --------------------------------------------------------------------------------------

void AICharacterControl::Die() {
    // Several callers can see the same death. The flag lets the first one through, so the kill,
    // the sound and the money bag come once.
    if (dead_) return;
    dead_ = true;
    isActive = false;
    Debug::Log("dead");
    if (LevelHandler* level = LevelHandler::instance.get()) {
        ++level->currentKilled;
        Debug::Log("currentKilled :: ", level->currentKilled);
    }
    // Die may be running inside this very routine, called from Decide; isActive is already false,
    // so the loop also ends by its own test.
    if (routine_) StopCoroutine(routine_);
    routine_ = {};
    ShowWeapon(false);

    // Ragdoll: the body falls as a whole and the bones take over from the animation.
    if (auto* body = GetComponent<Rigidbody>()) body->isKinematic = false;
    // A trigger would fall through the ground; as a solid collider the body comes to rest on it.
    if (auto* own = GetComponent<Collider>()) own->isTrigger = false;
    // Left on, the animator would go on posing the bones against the physics.
    if (h_animator) h_animator->SetEnabled(false);
    SetMover(false);
    if (playerRoot) {
        for (Rigidbody* bone : playerRoot->GetComponentsInChildren<Rigidbody>(true))
            bone->isKinematic = false;
        for (Collider* bone : playerRoot->GetComponentsInChildren<Collider>(true)) bone->SetEnabled(true);
    }

    // A take-down holds its victim with the behaviour switched off and lays it down without a push;
    // the stealth flag is that take-down's, so any other death leaves it for its victim.
    if (G::isStealthAttack && !enabled()) {
        G::isStealthAttack = false;
    } else {
        // player is set only for those who attacked or for the static policeman; everyone else
        // needs the lookup to know which way to fall.
        Transform* hero = player ? player.get() : Hero();
        if (hero) {
            const float push = isBigHit ? kHardPush : kPush;
            const Vector3 from = hero->position();
            // Must follow the ragdoll step above, since a body that is still kinematic does not
            // respond to forces.
            for (Rigidbody* body : GetComponentsInChildren<Rigidbody>(true)) {
                const Vector3 away = body->transform().position() - from;
                // A bone on the hero's own position has no direction to be pushed in.
                if (away.sqrMagnitude() < 1e-8f) continue;
                // VelocityChange ignores mass, so light and heavy bones gain the same speed and
                // the body flies as one.
                body->AddForce(away.normalized() * push, ForceMode::VelocityChange);
            }
        }
    }
    isBigHit = false;

    if (!deathSoundClips.empty()) {
        // The upper bound is exclusive: three clips give an index of 0, 1 or 2.
        AudioClip* clip = deathSoundClips[Random::Range(0, static_cast<int>(deathSoundClips.size()))].get();
        AudioSource* source = audioSource ? audioSource.get() : GetComponent<AudioSource>();
        if (clip && source) source->PlayOneShot(clip);
    }

    // Removed so that it no longer steers an object that now belongs to the physics.
    if (agent) Destroy(agent.get());
    Destroy(this);
    // The behaviour goes first; the object stays for kRemoveAfter so the body can fall and lie
    // there.
    Destroy(&gameObject(), kRemoveAfter);
    // Placed where the person stood at death, not where the ragdoll ends up.
    if (moneyBag) Instantiate(moneyBag, transform().position(), transform().rotation());
}
