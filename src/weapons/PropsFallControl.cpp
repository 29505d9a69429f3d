/*
 * Turns tagged scenery into falling bodies on touch: both the trigger and the collision callback
 * lead to Fall, which does the work a single time per prop.
 */
#include "weapons/PropsFallControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

GP_REGISTER(PropsFallControl)

namespace {
// Long enough to land and roll out of the way.
constexpr float kPropLifetime = 5;
}  // namespace

void PropsFallControl::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("PorpsTag", PorpsTag);
}

void PropsFallControl::OnTriggerEnter(Collider& other) { Fall(other.gameObject()); }

void PropsFallControl::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject) Fall(*collision.gameObject);
}

void PropsFallControl::Fall(GameObject& prop) {
    // The added body doubles as the "already handled" mark, so further contacts add neither a
    // second body nor a second removal.
    if (!prop.CompareTag(PorpsTag) || prop.GetComponent<Rigidbody>()) return;
    prop.AddComponent<Rigidbody>();
    Destroy(&prop, kPropLifetime);
}
