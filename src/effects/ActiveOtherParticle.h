#pragma once
// Switches a second effect on a moment after the first: on start, ActiveOther is called kDelay
// seconds later and activates Obj (a missing Obj is reported then and nothing happens).
#include "platform/core/Component.h"

class ActiveOtherParticle : public Behaviour {
    GP_OBJECT(ActiveOtherParticle, Behaviour)
public:
    static constexpr float kDelay = 0.3f;

    Ref<GameObject> Obj;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<ActiveOtherParticle>& m);
    void Start() override;
    void ActiveOther();
};
