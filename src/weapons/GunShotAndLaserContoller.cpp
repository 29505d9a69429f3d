/*
 * Damages the hero on a timer and draws a laser to go with it; the ray decides only where the line
 * ends and where an impact effect appears, not whether a shot counts. Update passes its gates,
 * then runs the reload timer, the shot timer and the laser in that order, so a reload that starts
 * in a frame holds back both the shot and the line of that frame. Delayed calls clear the isFire
 * and isReloading flags that Update raises.
 */
#include "weapons/GunShotAndLaserContoller.h"

#include "city/AICharacterControl.h"
#include "flow/GameController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "state/GlobalConstant.h"

GP_REGISTER(GunShotAndLaserContoller)

namespace {
using G = GlobalConstant;
}

void GunShotAndLaserContoller::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("parent", parent);
    f("startPos", startPos);
    f("demage", demage);
    f("fireRate", fireRate);
    f("reloadTime", reloadTime);
    f("layer", layer);
    f("hitParticle", hitParticle);
    f("isFire", isFire);
    f("isReloading", isReloading);
    f("delay", delay);
    f("delayReload", delayReload);
    f("hitPoint", hitPoint);
}

void GunShotAndLaserContoller::VisitMethods(MethodTable<GunShotAndLaserContoller>& m) {
    m("IsFireFalse", &GunShotAndLaserContoller::IsFireFalse);
    m("IsReloadingFalse", &GunShotAndLaserContoller::IsReloadingFalse);
}

void GunShotAndLaserContoller::Start() {
    lr = GetComponent<LineRenderer>();
    anim = GetComponentInParent<Animator>();
    // Update writes points 0 and 1, so the line needs at least two.
    if (lr && lr->positionCount() < 2) lr->SetPositionCount(2);
}

void GunShotAndLaserContoller::ShowLaser(bool on) {
    if (lr) lr->SetEnabled(on);
}

// With null the muzzle is not turned, and the ray follows whatever way it already points.
Transform* GunShotAndLaserContoller::HeroAim() const {
    GameController* gc = GameController::Instance.get();
    if (!gc || !gc->MainPlayer) return nullptr;
    Transform* hero = gc->MainPlayer.get();
    if (Transform* forward = hero->Find("Forward")) return forward;
    return hero;
}

void GunShotAndLaserContoller::Update() {
    // 1-3.
    if (!parent || !parent->activeEnemy) return;
    if (G::playerHealth <= 0) {
        ShowLaser(false);
        return;
    }
    if (isReloading) return;
    // 4. Reload timer.
    delayReload += Time::deltaTime;
    if (delayReload >= reloadTime) {
        delayReload = 0;
        isReloading = true;
        if (anim) anim->SetTrigger("IsReload");
        Invoke("IsReloadingFalse", kReloadLength, [this] { IsReloadingFalse(); });
    }
    // 5. Shot timer.
    delay += Time::deltaTime;
    // When both timers come due in one frame the reload wins. delay is not reset then, so the held
    // shot goes off in the first active frame after the reload. The reset to 0 drops any
    // overshoot: with fireRate 1 and frames of 0.3 s, shots come every 1.2 s.
    if (delay >= fireRate && !isReloading) {
        isFire = true;
        delay = 0;
        G::playerHealth -= demage;
        if (hitParticle) {
            // The laser is cast further down, so this is the point stored by an earlier frame's
            // ray.
            hitParticle->transform().SetPosition(hitPoint);
            hitParticle->SetActive(true);
        }
        Invoke("IsFireFalse", kShotShowTime, [this] { IsFireFalse(); });
    }
    // 6-7. The laser.
    if (isFire && !isReloading && startPos) {
        ShowLaser(true);
        const Vector3 from = startPos->position();
        if (lr) lr->SetPosition(0, from);
        if (Transform* aim = HeroAim()) startPos->LookAt(aim->position());
        RaycastHit hit;
        // Read after LookAt, which turns startPos; taken earlier, it would be the previous frame's
        // aim.
        const Vector3 dir = startPos->forward();
        if (Physics::Raycast(from, dir, hit, Physics::Infinity, layer) && hit.collider) {
            if (lr) lr->SetPosition(1, hit.point);
            hitPoint = hit.point;
        } else if (lr) {
            // A miss leaves hitPoint alone, so the next effect appears at the last surface hit.
            lr->SetPosition(1, from + dir * kMissLength);
        }
        return;
    }
    ShowLaser(false);
}

void GunShotAndLaserContoller::IsFireFalse() {
    isFire = false;
    if (hitParticle) hitParticle->SetActive(false);
}

void GunShotAndLaserContoller::IsReloadingFalse() { isReloading = false; }
