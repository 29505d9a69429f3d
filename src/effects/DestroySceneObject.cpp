/*
 * Polls the distance to the traffic manager's hero and destroys the root once it is too far away.
 * The counting is kept apart in OnDestroy, so it also covers objects that Update leaves alone,
 * such as static or isAuto ones.
 */
#include "effects/DestroySceneObject.h"

#include "platform/core/Reflect.h"
#include "platform/packages/MapIcon.h"
#include "platform/packages/TrafficManager.h"
#include "platform/render/MeshRenderer.h"

GP_REGISTER(DestroySceneObject)

void DestroySceneObject::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("clearDistance", clearDistance);
    f("myRoot", myRoot);
    f("myBody", myBody);
    f("isStaticMan", isStaticMan);
    f("human", human);
    f("vehicle", vehicle);
    f("PoliceChase", PoliceChase);
    f("isAuto", isAuto);
    f("mapIcon", mapIcon);
}

void DestroySceneObject::Update() {
    if (isAuto) return;
    TrafficManager* traffic = TrafficManager::Instance.get();
    Transform* hero = traffic ? traffic->Hero() : nullptr;
    if (!hero) return;
    // The limit itself still counts as near: with clearDistance 150 an object at 150 stays and one
    // at 151 goes.
    if (isStaticMan || Vector3::Distance(transform().position(), hero->position()) <= clearDistance) return;
    GameObject* root = myRoot.get();
    if (!root) {
        // Scene data left it out: the object carrying the cleanup is the one that goes.
        if (!reported_)
            Debug::LogError("DestroySceneObject on '", gameObject().name,
                            "' has no myRoot; removing the object itself");
        reported_ = true;
        root = &gameObject();
    }
    Object::Destroy(root);
}

void DestroySceneObject::OnDestroy() {
    // The manager may be gone before this object, and then there is no count to lower.
    if (TrafficManager* traffic = TrafficManager::Instance.get()) {
        // The flags are independent: an object with both vehicle and PoliceChase set lowers both
        // counts.
        if (human) traffic->HumanRemoved();
        if (vehicle) traffic->VehicleRemoved();
        if (PoliceChase) traffic->ChaseRemoved();
    }
    if (MapIcon* icon = mapIcon.get()) icon->Hide();
}
