#pragma once
// The hero's mini gun, on its gun model (one of ThirdPersonUserControl::GunsObjects). The hero's
// control hands it the touch fire button every physics step (IsFire) while the gun is in hand in
// shoot control; releasing the button counts as gunfire in the city too (the police and the
// alarm go up either way).
//
// It fires only while the hero stands: every fireRate s one hit-scan shot from the main camera,
// spread by up to `inaccuracy` along the camera's up and right axes per unit of forward, takes one
// round of the shared ammunition (GlobalConstant::ammoCount) and one of the clip. A clip holds
// clipSize rounds but never more than are left; an empty clip with rounds left reloads for 2.75 s
// (the left hand leaves the gun meanwhile). With no rounds the gun is silent and the fire button
// only raises isAmmoOut for the HUD.
//
// What a shot hits, by tag (the object of the body the collider moves with, as the gun system's
// projectiles see it; the hero's own colliders are passed through):
//   "Robot", "Vehicle": the robot effect; an AI character on it turns hostile (activeEnemy, as a
//                       static police officer), then its health record loses 55 (robot) or 550
//                       (vehicle: one hit ends a car of 550 or less)
//   "Human":            the blood effect stuck to the person along the surface normal; health -55
//                       and the person flees the gunfire
//   anything else:      the default effect, stuck to the surface the same way; no damage
// Every shot also sends a visual bullet from the muzzle flash toward the hit point (straight ahead
// from the flash on a miss). Bullets and effects come from the scene's effects pool and go back
// after a second.
//
// The flash shows while the gun fires and goes out whenever it stops (released, walking, reloading).
#include "platform/core/Engine.h"

class Animator;
class AudioClip;
class AudioSource;
class ThirdPersonUserControl;
struct RaycastHit;
template <class C>
class MethodTable;

class MiniGunPlayerController : public Behaviour {
    GP_OBJECT(MiniGunPlayerController, Behaviour)
public:
    static constexpr float kReloadLength = 2.75f;  // seconds from an empty clip to the next shot
    static constexpr float kVehicleHit = 550;      // one shot's damage to a vehicle
    static constexpr float kBodyHit = 55;          // and to a robot or a person
    static constexpr float kPooledLifetime = 1;    // seconds a visual bullet or hit effect stays
    static constexpr int kLastIndex = 38;          // the shot counter runs 0..38

    // Scene data.
    Ref<ThirdPersonUserControl> parent;
    Ref<Transform> mainCamera;  // origin and aim of the shots; without one, the main camera's
                                // (the hero's prefab cannot name the camera of the city it goes into)
    Ref<GameObject> muzzleFlash;
    Prefab dummyBullet;
    Prefab robotHitEffect, humanHitEffect, defualtHitEffect;
    float inaccuracy = 0.1f;
    float fireRate = 0.05f;
    int clipSize = 50;
    Ref<AudioSource> Sound;
    Ref<AudioClip> reloadSound;
    Ref<AudioSource> fireSound;  // kept for scene data: shots sound through the sound manager
    Ref<Transform> spawnPoint;   // kept for scene data: bullets start at the flash
    Ref<Transform> hitPoint;     // kept for scene data

    // Run time.
    Ref<Animator> anim;
    bool isFire = false;
    bool isReloading = false;
    int clipBullet = 0;
    float delay = 0, delayReload = 0;
    int index = 0;

    // The fire input, every physics step while the gun is in hand.
    void IsFire(bool fire);
    // End of a reload (a delayed call).
    void IsReloadingFalse();

    void Start() override;
    // A gun put away lets go of the trigger: shown again, it waits for the input of that moment.
    void OnDisable() override;
    void FixedUpdate() override;
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<MiniGunPlayerController>& m);

private:
    void Reload();
    void Shot();
    bool FirstHit(const Vector3& origin, const Vector3& direction, RaycastHit& out) const;

    bool lit_ = false;  // the flash is on by this gun's shot
    void Flash(bool on);
};

// For callers holding only the gun object (the hero's control): the gun's mini gun, if it has one.
namespace MiniGunPlayerControllerCalls {
// Starts (true) or stops the mini gun on this gun object; a gun without one ignores it.
void IsFire(const GameObject& gun, bool on);
}  // namespace MiniGunPlayerControllerCalls
