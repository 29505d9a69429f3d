/*
 * Arms one delayed call on start and looks at Obj only when that call fires, so a target assigned
 * during the delay still counts. ActiveOther is also registered by name, so it can be called
 * without the wait.
 */
#include "effects/ActiveOtherParticle.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

GP_REGISTER(ActiveOtherParticle)

void ActiveOtherParticle::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("Obj", Obj);
}

void ActiveOtherParticle::VisitMethods(MethodTable<ActiveOtherParticle>& m) {
    m("ActiveOther", &ActiveOtherParticle::ActiveOther);
}

void ActiveOtherParticle::Start() {
    Invoke("ActiveOther", kDelay, [this] { ActiveOther(); });
}

void ActiveOtherParticle::ActiveOther() {
    if (GameObject* other = Obj.get())
        other->SetActive(true);
    else
        Debug::LogError("ActiveOtherParticle on '", gameObject().name, "' has no Obj to switch on");
}
