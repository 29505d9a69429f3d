#include "player/HealthController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

GP_REGISTER(HealthController)

void HealthController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("HP", HP);
    f("bloodparticle", bloodparticle);
    f("particlePos", particlePos);
    f("deadTemplate", deadTemplate);
    f("coins", coins);
    f("isDead", isDead);
    f("ishited", ishited);
}

void HealthController::VisitMethods(MethodTable<HealthController>& m) {
    m("PlayerDead", &HealthController::PlayerDead);
    m("RecoverPlayer", &HealthController::RecoverPlayer);
}

void HealthController::Start() {}
void HealthController::Update() {}
void HealthController::OnTriggerEnter(Collider&) {}
void HealthController::OnTriggerStay(Collider&) {}
void HealthController::OnTriggerExit(Collider&) {}
void HealthController::PlayerDead() {}
void HealthController::RecoverPlayer() {}
