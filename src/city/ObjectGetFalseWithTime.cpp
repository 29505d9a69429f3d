#include "city/ObjectGetFalseWithTime.h"

#include "platform/core/Reflect.h"

GP_REGISTER(ObjectGetFalseWithTime)

void ObjectGetFalseWithTime::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("disabledTime", disabledTime);
}

void ObjectGetFalseWithTime::VisitMethods(MethodTable<ObjectGetFalseWithTime>& m) { (void)m; }

void ObjectGetFalseWithTime::OnEnable() {
    if (disabledTime > 0) StartCoroutine(SwitchOffLater(disabledTime));
}

// Deactivating the object already ends its routines; disabling only the behaviour must drop the
// countdown too, or a re-enable would run two of them.
void ObjectGetFalseWithTime::OnDisable() { StopAllCoroutines(); }

Routine ObjectGetFalseWithTime::SwitchOffLater(float seconds) {
    co_await Seconds{seconds};
    gameObject().SetActive(false);
}
