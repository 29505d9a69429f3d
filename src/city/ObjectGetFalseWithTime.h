#pragma once
// Switches its object off `disabledTime` seconds after each activation (a flash, a banner, a
// short-lived effect). The countdown is a routine: switching the object off earlier drops it, so
// every activation starts a fresh one. 0 or less keeps the object on.
#include "platform/core/Engine.h"

template <class C>
class MethodTable;

class ObjectGetFalseWithTime : public Behaviour {
    GP_OBJECT(ObjectGetFalseWithTime, Behaviour)
public:
    float disabledTime = 0;  // seconds; scene data

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<ObjectGetFalseWithTime>& m);
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine SwitchOffLater(float seconds);
};
