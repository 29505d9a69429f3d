#pragma once
// Moves its object back and forth along its own right axis, 0.1 per frame, between the world x
// positions -4 and 4: past a bound it turns back. An object that starts outside the bounds first
// travels toward them. (Along an axis with no x component it never reaches a bound and goes on.)
#include "platform/core/Engine.h"

template <class C>
class MethodTable;

class MoveBetweenPoints : public Behaviour {
    GP_OBJECT(MoveBetweenPoints, Behaviour)
public:
    static constexpr float kLeft = -4;
    static constexpr float kRight = 4;
    static constexpr float kStep = 0.1f;  // per frame

    float direction = 1;  // +1 along the right axis, -1 against it

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<MoveBetweenPoints>& m);
    void Update() override;
};
