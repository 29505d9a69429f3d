/*
 * Steps the object along its own right axis every frame, reversing at the x bounds.
 */
#include "city/MoveBetweenPoints.h"

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

GP_REGISTER(MoveBetweenPoints)

void MoveBetweenPoints::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("direction", direction);
}

void MoveBetweenPoints::VisitMethods(MethodTable<MoveBetweenPoints>& m) { (void)m; }

void MoveBetweenPoints::Update() {
    Transform& t = transform();
    const float x = t.position().x;
    const float towardXPlus = t.right().x * direction;  // how a step changes world x
    // Testing the heading too stops an object still outside from flipping every frame: at x 5
    // moving left, it keeps going.
    if ((x >= kRight && towardXPlus > 0) || (x <= kLeft && towardXPlus < 0)) direction = -direction;
    t.Translate(Vector3::right() * (kStep * direction), Space::Self);
}
