/*
 * Fires a physics bullet on a key press: Update watches the key and Fire makes the copy, gives it
 * its speed and books its removal. Fire can also be called on its own, as it checks its template
 * itself.
 */
#include "weapons/ShootingController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

GP_REGISTER(ShootingController)

void ShootingController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("bulletTemplate", bulletTemplate);
    f("bulletSpawn", bulletSpawn);
    f("speed", speed);
}

void ShootingController::VisitMethods(MethodTable<ShootingController>& m) {
    m("Fire", &ShootingController::Fire);
}

void ShootingController::Start() {
    // Without a main camera the spawn point set in the scene stays, and without that Fire uses
    // this object's own transform.
    if (Camera* cam = Camera::main()) bulletSpawn = &cam->transform();
}

void ShootingController::Update() {
    if (Input::GetKeyDown(KeyCode::F)) Fire();
}

void ShootingController::Fire() {
    if (!bulletTemplate) return;
    Transform* at = bulletSpawn ? bulletSpawn.get() : &transform();
    // A plain copy, as its body is rebuilt on each activation anyway; it goes after its lifetime.
    GameObject* bullet = Object::Instantiate(bulletTemplate, at->position(), at->rotation());
    if (!bullet) return;
    // A bullet without a body stays where it appeared until its lifetime ends.
    if (Rigidbody* body = bullet->GetComponent<Rigidbody>())
        body->velocity = bullet->transform().forward() * speed;
    Object::Destroy(bullet, kBulletLifetime);
}
