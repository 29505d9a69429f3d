/*
 * Runs a magazine-fed ray gun from the body's input. Each Update lets Step run the flash and
 * reload timers and then choose between a shot, a reload and an empty click, after which ShowAmmo
 * writes the result. Fire and Reload are also in the method table and check their own conditions,
 * so they can be called outside Step. The two countdowns use frame time, while the gap between
 * shots is an absolute time in nextShot_.
 */
#include "platform/packages/HitScanGun.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/packages/FirstPersonBody.h"
#include "platform/packages/GunCamera.h"
#include "platform/packages/ShotTarget.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"

GP_REGISTER(HitScanGun)

void HitScanGun::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("body", body);
    f("gunCamera", gunCamera);
    f("fireRate", fireRate);
    f("magazineSize", magazineSize);
    f("ammoInMagazine", ammoInMagazine);
    f("reserveAmmo", reserveAmmo);
    f("reloadTime", reloadTime);
    f("range", range);
    f("hitMask", hitMask);
    f("impactEffect", impactEffect);
    f("impactLifetime", impactLifetime);
    f("muzzleFlash", muzzleFlash);
    f("flashTime", flashTime);
    f("kickBack", kickBack);
    f("shotSound", shotSound);
    f("impactSound", impactSound);
    f("reloadSound", reloadSound);
    f("emptySound", emptySound);
    f("volume", volume);
    f("ammoText", ammoText);
    f("isReloading", isReloading);
    f("shotsFired", shotsFired);
    f("hits", hits);
}

void HitScanGun::VisitMethods(MethodTable<HitScanGun>& m) {
    m("Fire", &HitScanGun::Fire);
    m("Reload", &HitScanGun::Reload);
}

void HitScanGun::Awake() {
    if (!body) body = GetComponentInParent<FirstPersonBody>();
    if (!gunCamera) gunCamera = GetComponentInParent<GunCamera>();
    if (muzzleFlash) muzzleFlash->SetActive(false);
}

void HitScanGun::Reload() {
    // Only a reserve of exactly 0 refuses; a negative one counts as endless and passes.
    if (isReloading || ammoInMagazine >= magazineSize || reserveAmmo == 0) return;
    isReloading = true;
    reloadLeft_ = reloadTime;
    if (reloadSound) AudioSource::PlayClipAtPoint(reloadSound.get(), transform().position(), volume);
}

bool HitScanGun::Fire() {
    if (isReloading || ammoInMagazine <= 0) return false;
    --ammoInMagazine;
    ++shotsFired;
    // Step holds its next shot until this time. A direct call to Fire ignores the limit but still
    // moves it on.
    nextShot_ = Time::time + fireRate;
    if (shotSound) AudioSource::PlayClipAtPoint(shotSound.get(), transform().position(), volume);
    if (muzzleFlash) {
        muzzleFlash->SetActive(true);
        flashLeft_ = flashTime;
    }
    // Added to the current position, so kicks pile up if nothing brings the gun back between
    // shots.
    if (kickBack > 0) transform().SetLocalPosition(transform().localPosition() + Vector3::back() * kickBack);

    const Ray ray = gunCamera ? gunCamera->CentreRay() : Ray{transform().position(), transform().forward()};
    RaycastHit hit;
    if (Physics::Raycast(ray, hit, range, hitMask, QueryTriggerInteraction::Ignore)) Impact(hit);
    return true;
}

void HitScanGun::Impact(const RaycastHit& hit) {
    // Counts each collider the ray meets, whether or not a ShotTarget hears of it.
    ++hits;
    if (impactEffect) {
        GameObject* fx = Object::Instantiate(impactEffect, hit.point, Quaternion::LookRotation(hit.normal));
        if (fx) Object::Destroy(fx, impactLifetime);
    }
    if (impactSound) AudioSource::PlayClipAtPoint(impactSound.get(), hit.point, volume);
    // The nearest object up from the collider that carries targets takes the shot.
    for (Transform* t = hit.collider ? &hit.collider->transform() : nullptr; t; t = t->parent()) {
        const std::vector<ShotTarget*> targets = t->gameObject().GetComponents<ShotTarget>();
        if (targets.empty()) continue;
        for (ShotTarget* target : targets) target->OnShot(hit);
        break;
    }
}

void HitScanGun::ShowAmmo() {
    if (!ammoText) return;
    ammoText->text = isReloading ? "RELOAD" : std::to_string(ammoInMagazine);
}

void HitScanGun::Update() {
    // Step comes first so that the text shows this frame's shot or reload. ShowAmmo stays outside
    // it because Step returns early in many cases.
    Step();
    ShowAmmo();
}

void HitScanGun::Step() {
    // Runs ahead of the guard below, so a flash still goes out when the body becomes held just
    // after a shot.
    if (muzzleFlash && flashLeft_ > 0) {
        flashLeft_ -= Time::deltaTime;
        if (flashLeft_ <= 0) muzzleFlash->SetActive(false);
    }
    // The reload countdown sits behind this guard, so a reload pauses with the body and goes on
    // from where it stopped.
    if (!body || body->held() || body->restarting || Time::timeScale <= 0) return;
    if (isReloading) {
        reloadLeft_ -= Time::deltaTime;
        if (reloadLeft_ > 0) return;
        isReloading = false;
        const int wanted = magazineSize - ammoInMagazine;
        // With a magazine of 12 holding 4 and a reserve of 5, wanted is 8 and taken 5, which
        // leaves 9 loaded and 0 in reserve. An endless reserve gives all 8 and keeps its negative
        // value. The code then runs on, so held fire can shoot in the same frame.
        const int taken = reserveAmmo < 0 ? wanted : std::min(wanted, reserveAmmo);
        ammoInMagazine += taken;
        if (reserveAmmo > 0) reserveAmmo -= taken;
    }
    if (body->TakeReload()) Reload();
    const bool fire = body->input().fireHold;
    // Letting go of fire arms the empty click again; while it is held, clicked_ keeps the sound
    // from repeating every frame.
    if (!fire) {
        clicked_ = false;
        return;
    }
    // The flag is tested again because the Reload call just above may have set it in this same
    // frame.
    if (isReloading || Time::time < nextShot_) return;
    if (ammoInMagazine > 0) {
        Fire();
    } else if (reserveAmmo != 0) {
        Reload();
    } else if (!clicked_) {
        clicked_ = true;
        if (emptySound) AudioSource::PlayClipAtPoint(emptySound.get(), transform().position(), volume);
    }
}
