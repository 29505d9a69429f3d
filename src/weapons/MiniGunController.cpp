/*
 * Fires pooled bullets on a physics-step timer and keeps the gun's sounds and flash in step with
 * its state. Start fills the pool, FixedUpdate runs the gates, the reload timer, the aim and the
 * shot timer, and Fire relaunches the next copy. The isReloading flag stops both timers until the
 * delayed IsReloadingFalse clears it. OnDestroy removes the copies.
 */
#include "weapons/MiniGunController.h"

#include "city/AICharacterControl.h"
#include "flow/GameController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "state/GlobalConstant.h"
#include "weapons/DamageBase.h"

GP_REGISTER(MiniGunController)

namespace {
using G = GlobalConstant;
}

void MiniGunController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("bullet", bullet);
    f("muzzleFlash", muzzleFlash);
    f("spawnPoint", spawnPoint);
    f("fireRate", fireRate);
    f("reloadTime", reloadTime);
    f("bulletSpeed", bulletSpeed);
    f("parent", parent);
    f("fireSound", fireSound);
    f("reloadSound", reloadSound);
    f("genBullets", genBullets);
    f("index", index);
    f("delay", delay);
    f("delayReload", delayReload);
    f("isReloading", isReloading);
    f("anim", anim);
}

void MiniGunController::VisitMethods(MethodTable<MiniGunController>& m) {
    m("IsReloadingFalse", &MiniGunController::IsReloadingFalse);
}

void MiniGunController::Start() {
    genBullets.clear();
    if (bullet) {
        for (int k = 0; k < kPoolSize; ++k) {
            GameObject* copy = Object::Instantiate(bullet, transform().position(), Quaternion::identity());
            // A failed copy ends the fill and leaves a shorter pool; the range check in Fire
            // allows for that.
            if (!copy) break;
            copy->SetActive(false);
            genBullets.emplace_back(copy);
        }
    }
    anim = parent ? parent->GetComponent<Animator>() : GetComponentInParent<Animator>();
}

// The pool lies loose in the scene: it goes with the gun.
void MiniGunController::OnDestroy() {
    for (Ref<GameObject>& b : genBullets)
        if (b) Object::Destroy(b.get());
    genBullets.clear();
}

Transform* MiniGunController::HeroAim() const {
    GameController* gc = GameController::Instance.get();
    if (!gc || !gc->MainPlayer) return nullptr;
    Transform* hero = gc->MainPlayer.get();
    if (Transform* forward = hero->Find("Forward")) return forward;
    return hero;
}

void MiniGunController::Flash(bool on) {
    if (muzzleFlash && muzzleFlash->activeSelf() != on) muzzleFlash->SetActive(on);
}

// Called on every idle step, so both parts act only on a sound or flash that is still on.
void MiniGunController::Silence() {
    if (fireSound && fireSound->isPlaying()) fireSound->Stop();
    Flash(false);
}

void MiniGunController::FixedUpdate() {
    // 1-3. Only while hunting a living hero, and not while reloading.
    if (!parent || !parent->activeEnemy) {
        Silence();
        return;
    }
    if (G::playerHealth <= 0) {
        Silence();
        if (reloadSound) reloadSound->Stop();
        return;
    }
    // Tested after the two gates above, so losing the hero or his death still silences the gun in
    // the middle of a reload.
    if (isReloading) return;
    const float dt = Time::fixedDeltaTime;
    // 4. The reload timer.
    delayReload += dt;
    if (delayReload >= reloadTime) {
        delayReload = 0;
        isReloading = true;
        Silence();
        if (reloadSound) reloadSound->Play();
        if (anim) anim->SetTrigger("IsReload");
        Invoke("IsReloadingFalse", kReloadLength, [this] { IsReloadingFalse(); });
    }
    // 5. Aim at the hero.
    if (spawnPoint)
        if (Transform* aim = HeroAim()) spawnPoint->LookAt(aim->position());
    // 6-7. The shot timer.
    delay += dt;
    // A shot that comes due as a reload starts keeps its delay and is fired on the first active
    // step afterwards. Otherwise the interval rounds up to whole steps: with fireRate 0.1 and a
    // step of 0.04, delay passes the limit at 0.12, every third step.
    if (delay < fireRate || isReloading) return;
    delay = 0;
    Fire();
}

void MiniGunController::Fire() {
    if (index >= 0 && index < static_cast<int>(genBullets.size())) {
        if (GameObject* b = genBullets[index].get()) {
            const Transform& from = spawnPoint ? *spawnPoint : transform();
            // Off and on again, so a bullet still in flight from the last round starts afresh.
            b->SetActive(false);
            b->transform().SetPositionAndRotation(from.position(), from.rotation());
            // The velocity is set while the copy is still inactive, so it is in place when the
            // bullet switches on.
            if (DamageBase* flight = b->GetComponent<DamageBase>())
                flight->velocity = from.forward() * bulletSpeed;
            b->SetActive(true);
        }
    }
    Flash(true);
    if (fireSound && !fireSound->isPlaying()) fireSound->Play();
    // At 38 the next value would be 39, so it wraps to 0. A copy is therefore reused after 39
    // shots, about 3.9 s of steady fire at 0.1 s a shot.
    index = index + 1 > kLastIndex ? 0 : index + 1;
}

void MiniGunController::IsReloadingFalse() {
    isReloading = false;
    // The fire sound resumes here, ahead of the next shot. If the gunner lost the hero during the
    // reload, Silence stops it on the next physics step.
    if (fireSound) fireSound->Play();
    if (reloadSound) reloadSound->Stop();
}
