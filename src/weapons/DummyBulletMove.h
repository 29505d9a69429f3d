#pragma once
// A visual bullet that flies straight along its own forward at `speed`, each late frame.
#include "platform/core/Engine.h"

class DummyBulletMove : public Behaviour {
    GP_OBJECT(DummyBulletMove, Behaviour)
public:
    float speed = 10;
    void LateUpdate() override;
    void VisitFields(FieldVisitor& f) override;
};
