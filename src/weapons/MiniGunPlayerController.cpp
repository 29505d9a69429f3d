#include "weapons/MiniGunPlayerController.h"

#include <algorithm>

#include "audio/SoundManger.h"
#include "city/AICharacterControl.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/ThirdPersonUserControl.h"
#include "state/GlobalConstant.h"
#include "state/StatusInGame.h"
#include "weapons/EffectsPool.h"

GP_REGISTER(MiniGunPlayerController)

namespace {
using G = GlobalConstant;

GameObject& HitObject(const RaycastHit& hit) {
    return hit.transform ? hit.transform->gameObject() : hit.collider->gameObject();
}

// Up along the surface normal, then a random turn about that up: scorch marks and blood do not all
// line up the same way.
Quaternion StuckToSurface(const Vector3& normal) {
    const Quaternion alongNormal = Quaternion::FromToRotation(Vector3::up(), normal);
    return alongNormal * Quaternion::AngleAxis(static_cast<float>(Random::Range(-90, 90)), Vector3::up());
}
}  // namespace

namespace MiniGunPlayerControllerCalls {
void IsFire(const GameObject& gun, bool on) {
    if (MiniGunPlayerController* c = gun.GetComponent<MiniGunPlayerController>()) c->IsFire(on);
}
}  // namespace MiniGunPlayerControllerCalls

void MiniGunPlayerController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("parent", parent);
    f("mainCamera", mainCamera);
    f("muzzleFlash", muzzleFlash);
    f("dummyBullet", dummyBullet);
    f("robotHitEffect", robotHitEffect);
    f("humanHitEffect", humanHitEffect);
    f("defualtHitEffect", defualtHitEffect);
    f("inaccuracy", inaccuracy);
    f("fireRate", fireRate);
    f("clipSize", clipSize);
    f("Sound", Sound);
    f("reloadSound", reloadSound);
    f("fireSound", fireSound);
    f("spawnPoint", spawnPoint);
    f("hitPoint", hitPoint);
    f("anim", anim);
    f("isFire", isFire);
    f("isReloading", isReloading);
    f("clipBullet", clipBullet);
    f("delay", delay);
    f("delayReload", delayReload);
    f("index", index);
}

void MiniGunPlayerController::VisitMethods(MethodTable<MiniGunPlayerController>& m) {
    m("IsFire", &MiniGunPlayerController::IsFire);
    m("IsReloadingFalse", &MiniGunPlayerController::IsReloadingFalse);
}

void MiniGunPlayerController::Start() {
    if (parent) anim = parent->animator ? parent->animator.get() : parent->GetComponent<Animator>();
    clipBullet = std::min(G::ammoCount, clipSize);
}

void MiniGunPlayerController::OnDisable() {
    isFire = false;
    Flash(false);
}

void MiniGunPlayerController::IsFire(bool fire) {
    if (G::ammoCount <= 0 && fire) {
        G::isAmmoOut = true;
        isFire = false;
        if (anim) anim->SetBool("IsMiniGunFire", false);
        return;
    }
    if (isReloading) return;
    isFire = fire;
    if (anim) anim->SetBool("IsMiniGunFire", fire);
    // Releasing the trigger still counts as gunfire for the city.
    G::policeManActive = true;
    G::runOnFire = true;
}

// Only the flash this gun lit is put out: with the keyboard the hero's control pulses the same
// muzzle for the gun's launcher, and that pulse is not ours to cut short.
void MiniGunPlayerController::Flash(bool on) {
    if (!muzzleFlash || (!on && !lit_)) return;
    lit_ = on;
    if (muzzleFlash->activeSelf() != on) muzzleFlash->SetActive(on);
}

void MiniGunPlayerController::FixedUpdate() {
    // 1. Only while the hero stands, lives, holds the trigger and is not reloading.
    if (G::playerHealth <= 0 || isReloading || G::isFastRunnig || G::isMoving || !isFire) {
        Flash(false);
        return;
    }
    // 2-3. The rhythm, and rounds left at all.
    delay += Time::fixedDeltaTime;
    if (delay < fireRate) return;
    if (G::ammoCount < 1) return;
    // 4. An empty clip reloads.
    if (clipBullet < 1) {
        Reload();
        return;
    }
    Shot();
}

void MiniGunPlayerController::Reload() {
    isReloading = true;
    clipBullet = std::min(G::ammoCount, clipSize);
    delayReload = 0;
    if (anim) anim->SetTrigger("IsMiniGunReload");
    if (parent) parent->ikActive = false;  // the left hand leaves the gun
    if (Sound && reloadSound) Sound->PlayOneShot(reloadSound.get());
    Flash(false);
    Invoke("IsReloadingFalse", kReloadLength, [this] { IsReloadingFalse(); });
}

// The nearest hit past the hero's own body: over the shoulder, a spread ray can graze his arm or
// his fists, and a shot must not end in the one firing it.
bool MiniGunPlayerController::FirstHit(const Vector3& origin, const Vector3& direction,
                                       RaycastHit& out) const {
    const Transform* self = parent ? &parent->transform() : nullptr;
    for (const RaycastHit& hit : Physics::RaycastAll(origin, direction)) {
        if (!hit.collider) continue;
        if (self && hit.collider->transform().IsChildOf(*self)) continue;
        out = hit;
        return true;
    }
    return false;
}

void MiniGunPlayerController::Shot() {
    // 5. One round.
    clipBullet -= 1;
    G::ammoCount -= 1;
    if (SoundManger* sound = SoundManger::Instance.get()) sound->Firesound();
    delay = 0;

    // 6. The spread ray from the camera.
    const Transform* cam = mainCamera.get();
    if (!cam && Camera::main()) cam = &Camera::main()->transform();
    if (!cam) cam = &transform();
    const float u = Random::Range(-inaccuracy, inaccuracy);
    const float v = Random::Range(-inaccuracy, inaccuracy);
    const Vector3 direction = cam->forward() + cam->up() * u + cam->right() * v;
    const Vector3 flashAt = muzzleFlash ? muzzleFlash->transform().position() : transform().position();

    RaycastHit hit;
    if (FirstHit(cam->position(), direction, hit)) {
        // 7.1 The visual bullet, from the flash toward the hit.
        if (GameObject* bullet =
                EffectsPool::SpawnOrCopy(dummyBullet, flashAt, Quaternion::identity(), kPooledLifetime))
            bullet->transform().LookAt(hit.point);
        GameObject& target = HitObject(hit);
        if (target.CompareTag("Robot") || target.CompareTag("Vehicle")) {
            // 7.2 A robot or a vehicle: hostile if it can be, then the damage.
            EffectsPool::SpawnOrCopy(robotHitEffect, hit.point, Quaternion::identity(), kPooledLifetime);
            if (AICharacterControl* ai = target.GetComponent<AICharacterControl>()) {
                ai->activeEnemy = true;
                ai->charaterAction = CharacterAction::PoliceManStatic;
            }
            if (StatusInGame* status = target.GetComponent<StatusInGame>())
                status->hp -= target.CompareTag("Vehicle") ? kVehicleHit : kBodyHit;
        } else if (target.CompareTag("Human")) {
            // 7.3 A person: blood on the body, damage, and the person runs from the gunfire.
            EffectsPool::SpawnOrCopy(humanHitEffect, hit.point, StuckToSurface(hit.normal), kPooledLifetime,
                                     {.parent = &target.transform()});
            if (StatusInGame* status = target.GetComponent<StatusInGame>()) status->hp -= kBodyHit;
            if (AICharacterControl* ai = target.GetComponent<AICharacterControl>()) ai->RunOnFire();
        } else {
            // 7.4 Anything else: a mark on the surface.
            EffectsPool::SpawnOrCopy(defualtHitEffect, hit.point, StuckToSurface(hit.normal), kPooledLifetime,
                                     {.parent = &target.transform()});
        }
    } else {
        // 8. Into the open: the bullet flies on as the flash points.
        const Quaternion flashRot =
            muzzleFlash ? muzzleFlash->transform().rotation() : transform().rotation();
        EffectsPool::SpawnOrCopy(dummyBullet, flashAt, flashRot, kPooledLifetime);
    }

    // 9. The flash, and the shot counter.
    Flash(true);
    index = index + 1 > kLastIndex ? 0 : index + 1;
}

// A gun put away during its reload leaves the hand alone: the hero's control puts the hand back
// on the gun when it shows one again.
void MiniGunPlayerController::IsReloadingFalse() {
    isReloading = false;
    if (parent && gameObject().activeInHierarchy()) parent->ikActive = true;
}
