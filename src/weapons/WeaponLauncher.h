#pragma once
// One gun of the gun system. Shoot() is one pull of the trigger, in this order: nothing after the
// run's end; the hero's gun with no ammunition only raises GlobalConstant::isAmmoOut; the
// first-shot delay (GlobalConstant::firtFireTime, see below); the magazine (Ammo, or InfinityAmmo);
// the fire rate; then the shot: Ammo - 1 and, for the hero, ammoCount - 1 and isFireing (the
// camera's crosshair ray takes it), a muzzle point from MissileOuter in turn, the muzzle flash,
// NumBullet projectiles from the effects pool, the shell and a shot sound (the gun's own clip when it
// has one, else the bullet's; never both, see MoverBullet).
//
// First-shot delay: firtFireTime has one owner, the hero's control, which counts it down in each
// physics step that fire is held (and stands still meanwhile); the gun handle re-arms it to 0.8
// whenever fire is released. Shoot only reads it: the hero's gun fires once it is below 0, an
// enemy's gun never waits, and in Mode 3 it is set to -1 (no delay in the shooting mode).
//
// Fire rate: a shot needs now > nextFireTime + FireRate; a shot sets nextFireTime to now and then
// adds FireRate, so successive shots of one gun are at least 2 x FireRate apart.
//
// Enemy guns (isAIWeapon) aim at AITargetFinder (the hero, taken on enable) and take
// HpDecRatioPlayer from him per projectile while he lives, unless he sits in a car (isOnVehicle
// without isOnBike), with the blood effect on him from the pool.
//
// Each frame while OnActive (and not paused, guided or over): a running reload ends after
// ReloadTime (Ammo = AmmoMax); an empty magazine starts one. The hero's gun mirrors it into
// GlobalConstant::isReloadingTime.
//
// With ShowCrosshair (the controller's), the hero's current gun draws CrosshairTexture in OnGUI at
// the screen point its muzzle aims at (the first thing along its forward, not the shooter himself,
// or CrosshairRange ahead). It only draws. The city's hero leaves it off: the gameplay camera draws
// his crosshair.
//
// A Seeker locks, each frame while it is the current gun, the nearest object carrying one of its
// TargetTag tags within DistanceLock and within AimCone degrees of its forward (lockTarget, none
// without), and its projectiles turn toward that object at SeekTurnRate degrees a second. Nothing
// else of the game reads the lock.
#include <vector>

#include "platform/core/Engine.h"

class AudioClip;
class AudioSource;
class Rigidbody;
class Texture;

class WeaponLauncher : public Behaviour {
    GP_OBJECT(WeaponLauncher, Behaviour)
public:
    // Scene data.
    bool OnActive = false;
    Prefab Missile;
    std::vector<Ref<Transform>> MissileOuter;
    float FireRate = 0.1f;
    float ForceShoot = 300;  // the projectile's speed leaving the muzzle (m/s)
    int NumBullet = 1;
    float Spread = 0;  // degrees of random scatter per projectile (shotguns)
    int Ammo = 10;
    int AmmoMax = 10;
    bool InfinityAmmo = false;
    float ReloadTime = 1;
    Prefab Muzzle;
    float MuzzleLifeTime = 0.05f;
    Prefab Shell;
    float ShellLifeTime = 1;
    Ref<Transform> ShellOuter;
    float ShellOutForce = 2;
    std::vector<Ref<AudioClip>> SoundGun;
    Ref<AudioClip> SoundReloading, SoundReloaded;
    Vector3 ShakeForce;
    bool isAIWeapon = false;
    bool ispistol = false;
    Ref<GameObject> AITargetFinder;
    Prefab boolParticle;
    // Copied from the controller on start.
    std::vector<std::string> TargetTag;
    bool ShowCrosshair = false;
    Ref<Texture> CrosshairTexture;
    float CrosshairRange = 500;
    bool Seeker = false;
    float DistanceLock = 200;
    float AimCone = 15;  // half-angle, degrees
    float SeekTurnRate = 180;

    // Run time.
    float nextFireTime = 0;
    bool Reloading = false;
    float ReloadingProcess = 0;
    float reloadTimeTemp = 0;
    int currentOuter = 0;
    Ref<AudioSource> audioSource;
    Ref<GameObject> lockTarget;  // a seeker's locked object
    Ref<Rigidbody> shooterBody;  // the shooter's body, whose velocity projectiles inherit

    void Shoot();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnGUI() override;
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<WeaponLauncher>& m);

private:
    void Reload();
    void Lock();
    // One projectile; `silent` keeps a bullet's own shot sound quiet.
    void Fire(const Vector3& from, bool silent);
    GameObject& Shooter() const;
};
