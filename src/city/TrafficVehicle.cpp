#include "city/TrafficVehicle.h"

#include "flow/GameController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "state/StatusInGame.h"

// Before the package's driver (-10), so damage read in a frame is the damage of that frame.
GP_REGISTER_ORDER(TrafficVehicle, -20)

void TrafficVehicle::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("status", status);
}

void TrafficVehicle::VisitMethods(MethodTable<TrafficVehicle>& m) {
    m("AdForceVehicle", &TrafficVehicle::AdForceVehicle);
}

void TrafficVehicle::Awake() {
    if (!status) status = gameObject().GetComponent<StatusInGame>();
}

namespace {
// The gameplay camera object: the bootstrap's camera, else the main camera.
Transform* GameplayCamera() {
    if (GameController::Instance && GameController::Instance->camera)
        return &GameController::Instance->camera->transform();
    if (Camera* cam = Camera::main()) return &cam->transform();
    return nullptr;
}
}  // namespace

void TrafficVehicle::AdForceVehicle() {
    if (status)
        status->hp -= kBlastDamage;
    else
        Debug::LogError("TrafficVehicle on " + gameObject().name +
                        ": no StatusInGame, the blast does no damage");
    auto* body = gameObject().GetComponent<Rigidbody>();
    Transform* cam = GameplayCamera();
    if (!body || !cam) return;
    const Vector3 away = (transform().position() - cam->position()).normalized();
    body->AddForce(away * kBlastPush, ForceMode::VelocityChange);
}
