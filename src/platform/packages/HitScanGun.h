#pragma once
// The first-person kit's gun, on the gun model under the GunCamera: it fires while the body's
// input holds fire, one shot each `fireRate` seconds, from a magazine.
//
// A shot: one round out of the magazine, the shot sound at the gun, the muzzle flash shown for
// `flashTime`, the gun model kicked back by `kickBack` (whatever places the gun, AimScript on the
// game's guns, brings it home), and a ray from the centre of the gun camera's view, `range` long,
// against `hitMask` (trigger volumes are not hit). Where it meets a collider, the impact effect
// is placed on the surface facing out and removed after `impactLifetime`, the impact sound plays
// there, and the ShotTarget behaviours of the object hit (or of the nearest object above it that
// has any) hear the shot.
//
// Reload: on the reload press while the magazine is not full, or on fire held with an empty one;
// after `reloadTime` the magazine is filled from `reserveAmmo` (-1: endless). No shot while
// reloading. Fire held with an empty magazine and nothing in reserve clicks once per press.
// Nothing happens while the body is held or restarting, or while time stands still.
//
// `ammoText`, when set, shows the rounds in the magazine, and "RELOAD" while reloading.
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

class AudioClip;
class FirstPersonBody;
class GunCamera;
class Text;
template <class C>
class MethodTable;

class HitScanGun : public Behaviour {
    GP_OBJECT(HitScanGun, Behaviour)
public:
    Ref<FirstPersonBody> body;  // whose input fires the gun; found up the hierarchy without one
    Ref<GunCamera> gunCamera;   // whose view the shots leave along; found up the hierarchy too
    float fireRate = 0.15f;     // seconds between shots while fire is held
    int magazineSize = 12;
    int ammoInMagazine = 12;
    int reserveAmmo = -1;
    float reloadTime = 1.2f;
    float range = 200;
    LayerMask hitMask = Physics::DefaultRaycastLayers;
    Prefab impactEffect;
    float impactLifetime = 1;
    Ref<GameObject> muzzleFlash;
    float flashTime = 0.05f;
    float kickBack = 0;  // metres along the gun's local -z a shot pushes the model
    Ref<AudioClip> shotSound;
    Ref<AudioClip> impactSound;
    Ref<AudioClip> reloadSound;
    Ref<AudioClip> emptySound;
    float volume = 1;
    Ref<Text> ammoText;

    bool isReloading = false;
    int shotsFired = 0;
    int hits = 0;

    // One shot now, if a round is in the magazine and no reload runs (the rate is not checked).
    // True when a round left the gun.
    bool Fire();
    void Reload();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<HitScanGun>& m);
    void Awake() override;
    void Update() override;

private:
    void Impact(const RaycastHit& hit);
    void Step();
    void ShowAmmo();
    float nextShot_ = 0;
    float reloadLeft_ = 0;
    float flashLeft_ = 0;
    bool clicked_ = false;
};
