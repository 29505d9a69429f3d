#pragma once
// Finds the scene's head-look controller at start and keeps it; nothing else yet.
#include "platform/core/Engine.h"
#include "platform/packages/HeadLookController.h"

class CursorHit : public Behaviour {
    GP_OBJECT(CursorHit, Behaviour)
public:
    Ref<HeadLookController> headLook;
    float offset = 1.5f;

    void Start() override;
    void VisitFields(FieldVisitor& f) override;
};
