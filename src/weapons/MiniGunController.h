#pragma once
// The mini gun of an enemy gunner. While its AI character (parent) hunts the hero (activeEnemy) it
// fires one bullet every fireRate s from spawnPoint, turned toward the hero's "Forward" child, and
// every reloadTime s it pauses 2.75 s to reload ("IsReload" on the gunner). Its bullets are a pool
// of 40 copies of `bullet` made at start and used in turn (0..38), each placed at the spawn point
// and switched on; the bullet itself carries its flight and what it does to the hero (the gun takes
// no health). A bullet that flies by the gun system's projectile flight (a DamageBase) is aimed
// along the spawn point at bulletSpeed, since a reused copy would keep its last shot's velocity.
//
// The fire sound loops while the gun fires and stops while it is idle, reloading or the hero is
// dead; the flash shows from a shot until the gun stops.
#include <vector>

#include "platform/core/Engine.h"

class AICharacterControl;
class Animator;
class AudioSource;
template <class C>
class MethodTable;

class MiniGunController : public Behaviour {
    GP_OBJECT(MiniGunController, Behaviour)
public:
    static constexpr int kPoolSize = 40;
    static constexpr int kLastIndex = 38;  // bullets 0..38 are used in turn
    static constexpr float kReloadLength = 2.75f;

    // Scene data.
    Prefab bullet;
    Ref<GameObject> muzzleFlash;
    Ref<Transform> spawnPoint;
    float fireRate = 0.1f;
    float reloadTime = 6;
    float bulletSpeed = 60;  // world units per second, for projectile bullets
    Ref<AICharacterControl> parent;
    Ref<AudioSource> fireSound, reloadSound;

    // Run time.
    std::vector<Ref<GameObject>> genBullets;
    int index = 0;
    float delay = 0, delayReload = 0;
    bool isReloading = false;
    Ref<Animator> anim;

    // End of a reload (a delayed call).
    void IsReloadingFalse();

    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<MiniGunController>& m);

private:
    void Fire();
    void Flash(bool on);
    void Silence();
    Transform* HeroAim() const;
};
