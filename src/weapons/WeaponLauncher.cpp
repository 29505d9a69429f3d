/*
 * One gun, from trigger to projectile. Shoot passes a chain of checks, spends the round, and calls
 * Fire for each projectile, which aims it, spawns it and hands it its owner, tags and speed.
 * Update does the slower work between shots, refilling the magazine and choosing the seeker's
 * target, and Fire uses whatever target the last Update left. Guns of the hero and of enemies
 * share this path, but only the hero's touch the shared ammunition and the reload and firing
 * flags, which is why so many steps test isAIWeapon.
 */
#include "weapons/WeaponLauncher.h"

#include "flow/GameController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/device/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/GUI.h"
#include "state/CameraShakePort.h"
#include "state/GlobalConstant.h"
#include "weapons/DamageBase.h"
#include "weapons/EffectsPool.h"
#include "weapons/MoverBullet.h"
#include "weapons/WeaponController.h"

GP_REGISTER(WeaponLauncher)

namespace {
using G = GlobalConstant;
constexpr float kBloodLifetime = 1;
}  // namespace

void WeaponLauncher::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("OnActive", OnActive);
    f("Missile", Missile);
    f("MissileOuter", MissileOuter);
    f("FireRate", FireRate);
    f("ForceShoot", ForceShoot);
    f("NumBullet", NumBullet);
    f("Spread", Spread);
    f("Ammo", Ammo);
    f("AmmoMax", AmmoMax);
    f("InfinityAmmo", InfinityAmmo);
    f("ReloadTime", ReloadTime);
    f("Muzzle", Muzzle);
    f("MuzzleLifeTime", MuzzleLifeTime);
    f("Shell", Shell);
    f("ShellLifeTime", ShellLifeTime);
    f("ShellOuter", ShellOuter);
    f("ShellOutForce", ShellOutForce);
    f("SoundGun", SoundGun);
    f("SoundReloading", SoundReloading);
    f("SoundReloaded", SoundReloaded);
    f("ShakeForce", ShakeForce);
    f("isAIWeapon", isAIWeapon);
    f("ispistol", ispistol);
    f("AITargetFinder", AITargetFinder);
    f("boolParticle", boolParticle);
    f("TargetTag", TargetTag);
    f("ShowCrosshair", ShowCrosshair);
    f("CrosshairTexture", CrosshairTexture);
    f("CrosshairRange", CrosshairRange);
    f("Seeker", Seeker);
    f("DistanceLock", DistanceLock);
    f("AimCone", AimCone);
    f("SeekTurnRate", SeekTurnRate);
    f("nextFireTime", nextFireTime);
    f("Reloading", Reloading);
    f("ReloadingProcess", ReloadingProcess);
    f("reloadTimeTemp", reloadTimeTemp);
    f("currentOuter", currentOuter);
}

void WeaponLauncher::VisitMethods(MethodTable<WeaponLauncher>& m) { m("Shoot", &WeaponLauncher::Shoot); }

// The shooter is the object carrying the guns' controller (its root without one): a gunner placed
// under a group of the city is still his own shooter.
GameObject& WeaponLauncher::Shooter() const {
    if (auto* c = GetComponentInParent<WeaponController>()) return c->gameObject();
    return transform().root().gameObject();
}

void WeaponLauncher::Awake() {
    audioSource = GetComponent<AudioSource>();
    // A gun without its own source plays through the nearest one above it; with neither, its
    // sounds are skipped.
    if (!audioSource) audioSource = GetComponentInParent<AudioSource>();
    // Looked up once here; Fire adds this body's velocity to each projectile.
    shooterBody = Shooter().GetComponent<Rigidbody>();
}

void WeaponLauncher::OnEnable() {
    // The target is set again on each activation, so an enemy that is switched back on aims at the
    // current hero. Without a hero the target it had stays.
    if (!isAIWeapon || G::isGameOver || G::isGameSuccess) return;
    if (GameController* gc = GameController::Instance.get(); gc && gc->MainPlayer)
        AITargetFinder = &gc->MainPlayer->gameObject();
}

void WeaponLauncher::Update() {
    if (!OnActive) return;
    if (G::isPause || G::isguide || G::isGameOver) return;
    // Only the current gun gets here, but reloads are measured against the clock: a 2 s reload
    // begun at 10 and put away at 11 completes on the first update after the gun returns at 15.
    Reload();
    if (Seeker) Lock();
}

void WeaponLauncher::Lock() {
    // The lock is rebuilt from nothing each update, so a target that leaves the cone or the range
    // is dropped at once.
    lockTarget.Reset();
    const Vector3 from = transform().position();
    const Vector3 forward = transform().forward();
    const GameObject& shooter = Shooter();
    // Starting from the squared lock distance lets one comparison test both range and nearness.
    // With a distance of 100 the limit is 10000; a target at 60 m lowers it to 3600, and one at 80
    // m, 6400, is then passed over.
    float nearest = DistanceLock * DistanceLock;
    for (const std::string& tag : TargetTag) {
        for (GameObject* go : GameObject::FindGameObjectsWithTag(tag)) {
            // The shooter and its children may carry a target tag themselves and must not be
            // locked.
            if (go == &shooter || go->transform().IsChildOf(shooter.transform())) continue;
            const Vector3 to = go->transform().position() - from;
            const float d2 = to.sqrMagnitude();
            // A target exactly at the gun's position has no direction to measure an angle to.
            // AimCone is counted from the forward axis, so the whole cone is twice as wide.
            if (d2 > nearest || d2 <= 0 || Vector3::Angle(forward, to) > AimCone) continue;
            nearest = d2;
            lockTarget = go;
        }
    }
}

void WeaponLauncher::OnGUI() {
    if (!ShowCrosshair || !OnActive || isAIWeapon || !CrosshairTexture) return;
    if (G::isPause || G::isguide || G::isGameOver || G::isGameSuccess) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vector3 from = transform().position();
    const Vector3 forward = transform().forward();
    // With nothing in the way the crosshair marks the point at full range.
    Vector3 aim = from + forward * CrosshairRange;
    Transform& shooter = Shooter().transform();
    for (const RaycastHit& hit : Physics::RaycastAll(
             from, forward, CrosshairRange, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
        // The ray starts at the gun, so it can meet the shooter's own colliders first.
        if (hit.collider && hit.collider->transform().IsChildOf(shooter)) continue;
        aim = hit.point;
        break;
    }
    const Vector3 screen = cam->WorldToScreenPoint(aim);
    if (screen.z <= 0) return;  // behind the camera
    const float w = static_cast<float>(CrosshairTexture->width);
    const float h = static_cast<float>(CrosshairTexture->height);
    // Screen points count up from the bottom; the immediate-mode rectangle from the top.
    GUI::DrawTexture({screen.x - w / 2, static_cast<float>(Screen::height()) - screen.y - h / 2, w, h},
                     CrosshairTexture.get());
}

void WeaponLauncher::Reload() {
    const float now = Time::time;
    if (Reloading) {
        // Falls from 1 towards 0: with ReloadTime 2 started at 10, the value at 10.5 is 0.75. A
        // ReloadTime of 0 would divide by zero and gives 0 instead.
        ReloadingProcess = ReloadTime > 0 ? (reloadTimeTemp + ReloadTime - now) / ReloadTime : 0;
        if (now >= reloadTimeTemp + ReloadTime) {
            Reloading = false;
            if (!isAIWeapon) G::isReloadingTime = false;
            if (audioSource && SoundReloaded) audioSource->PlayOneShot(SoundReloaded.get());
            Ammo = AmmoMax;
        }
    }
    // Comes after the refill, so a reload that has just finished does not start again unless
    // AmmoMax itself is 0. Shoot does not look at Reloading; an empty magazine is what holds back
    // a gun with limited ammunition.
    if (!Reloading && Ammo <= 0) {
        Reloading = true;
        if (!isAIWeapon) G::isReloadingTime = true;
        reloadTimeTemp = now;
        if (audioSource && SoundReloading) audioSource->PlayOneShot(SoundReloading.get());
    }
}

void WeaponLauncher::Shoot() {
    // 1-2. The run's end; the hero's empty pockets.
    if (G::isGameOver || G::isGameSuccess) return;
    // ammoCount is the hero's total, shared by the guns he uses, while Ammo is this gun's
    // magazine; a shot takes one from both.
    if (G::ammoCount <= 0 && !isAIWeapon) {
        G::isAmmoOut = true;
        return;
    }
    // 3. The first-shot delay is counted by the hero's control (see the header).
    if (G::Mode == 3) G::firtFireTime = -1;
    // 4. Magazine.
    if (InfinityAmmo)
        Ammo = 1;
    else if (Ammo < 1)
        return;
    // 5.
    if (!isAIWeapon) {
        if (G::firtFireTime >= 0) return;
        // Set before the fire-rate test, so it is also raised by calls that are too early to
        // shoot.
        G::runOnFire = true;
    }
    // 6-8. Fire rate, then the shot is spent.
    const float now = Time::time;
    // After a shot nextFireTime already lies one FireRate ahead, and this test adds another: with
    // 0.1, a shot at 5.0 stores 5.1 and the next one needs a time past 5.2. As the comparison is
    // strict, even a FireRate of 0 allows no second shot at the same time value.
    if (!(now > nextFireTime + FireRate)) return;
    // 7. The hero's shot shakes the gameplay camera (an enemy's does not).
    if (!isAIWeapon && ShakeForce.sqrMagnitude() > 0) CameraShakePort::ShakeCurrent(ShakeForce);
    nextFireTime = now;
    Ammo -= 1;
    if (!isAIWeapon) {
        G::ammoCount -= 1;
        G::isFireing = true;
    }
    // 9. Muzzle point.
    Transform* outer = nullptr;
    if (!MissileOuter.empty()) {
        // Successive shots take the muzzles in turn: with three, 0, 1, 2, then 0 again. The check
        // keeps a stored index valid if the list is shorter than it.
        if (currentOuter < 0 || currentOuter >= static_cast<int>(MissileOuter.size())) currentOuter = 0;
        outer = MissileOuter[currentOuter].get();
        currentOuter = (currentOuter + 1) % static_cast<int>(MissileOuter.size());
    }
    // An unset muzzle entry falls back to the gun itself.
    Transform& muzzle = outer ? *outer : transform();
    const Vector3 from = muzzle.position();
    const Quaternion muzzleRotation = muzzle.rotation();
    // 10. Muzzle flash, on the gun (or on the muzzle point when there are several).
    if (Muzzle)
        EffectsPool::SpawnOrCopy(Muzzle, from, muzzleRotation, MuzzleLifeTime,
                                 {outer ? outer : &transform(), Vector3::zero(), false});
    // 11. Projectiles.
    // A gun with its own shot sound silences its bullets' sound; without one, only the first
    // projectile of the shot sounds (see MoverBullet).
    const bool ownSound = audioSource && !SoundGun.empty();
    // All the projectiles of a shot cost one round together and start from the same point.
    for (int i = 0; i < NumBullet; ++i) Fire(from, ownSound || i > 0);
    // 12. Shell and sound.
    if (Shell && ShellOuter) {
        // The shell flies sideways and half as fast upwards: a force of 2 gives 2 to the right and
        // 1 up.
        const Vector3 out = ShellOuter->right() * ShellOutForce + ShellOuter->up() * (ShellOutForce * 0.5f);
        EffectsPool::SpawnOrCopy(Shell, ShellOuter->position(), ShellOuter->rotation(), ShellLifeTime,
                                 {nullptr, out, true});
    }
    if (audioSource && !SoundGun.empty()) {
        // The upper end is excluded, so the pick is always a valid index; an unset clip plays
        // nothing.
        const int pick = Random::Range(0, static_cast<int>(SoundGun.size()));
        if (SoundGun[pick]) audioSource->PlayOneShot(SoundGun[pick].get());
    }
    // 13.
    nextFireTime += FireRate;
}

void WeaponLauncher::Fire(const Vector3& from, bool silent) {
    GameObject& shooter = Shooter();
    Vector3 direction = transform().forward();
    if (isAIWeapon) {
        if (AITargetFinder) {
            const Vector3 to = AITargetFinder->transform().position() - transform().position();
            // With the target exactly at the gun there is nothing to normalize, and the gun's
            // forward stays.
            if (to.sqrMagnitude() > 0) direction = to.normalized();
        }
        // The enemy's shot lands at once, whatever its projectile meets, unless the hero sits in a car.
        if (G::playerHealth > 0 && (!G::isOnVehicle || G::isOnBike)) {
            // Fire runs per projectile, so an enemy gun with NumBullet 3 takes this amount up to
            // three times a shot. Health may end below 0, after which the test above stops further
            // loss.
            G::playerHealth -= G::HpDecRatioPlayer;
            if (EffectsPool* pool = EffectsPool::Instance.get(); pool && boolParticle && AITargetFinder) {
                Transform& hero = AITargetFinder->transform();
                // The blood appears at the hero's first child, or at the hero when there is none.
                Transform& at = hero.childCount() > 0 ? *hero.GetChild(0) : hero;
                pool->Spawn(boolParticle, at.position(), at.rotation(), kBloodLifetime,
                            {&hero, Vector3::zero(), false});
            }
        }
    }
    // Random angles of up to Spread degrees either way are drawn for each projectile, so the
    // pellets of one shot fan out. An enemy's hit has already been counted above and does not
    // depend on them.
    if (Spread > 0)
        direction =
            Quaternion::Euler(Random::Range(-Spread, Spread), Random::Range(-Spread, Spread), 0) * direction;
    // Tested only now, so an enemy gun without a projectile still wounds the hero.
    if (!Missile) return;
    GameObject* shot = EffectsPool::SpawnOrCopy(Missile, from, Quaternion::LookRotation(direction), 0);
    if (!shot) return;
    // Has to happen in this same call: the bullet's activation has armed its sound, and its first
    // Update would play it.
    if (silent) {
        if (MoverBullet* sound = shot->GetComponent<MoverBullet>()) sound->Silence();
    }
    if (DamageBase* d = shot->GetComponent<DamageBase>()) {
        d->Owner = &shooter;
        // A gun without tags leaves the projectile with the ones it has.
        if (!TargetTag.empty()) d->TargetTag = TargetTag;
        if (Seeker && lockTarget) {
            d->seekTarget = lockTarget;
            d->seekTurnRate = SeekTurnRate;
        }
        // The shooter's own motion is added, so a projectile fired at 100 from a body moving at 20
        // the same way flies at 120. A shooter without a body adds nothing.
        d->velocity = direction * ForceShoot + (shooterBody ? shooterBody->velocity : Vector3::zero());
    }
}
