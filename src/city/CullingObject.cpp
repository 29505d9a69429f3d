/*
 * Switches off the mesh renderers under the game controller's scene object once a start delay has
 * passed, and switches nearby ones back on when asked. The two passes share no list: showing works
 * from a physics overlap, not from what was collected. Showing never hides what an earlier call
 * revealed, so revealed areas add up.
 */
#include "city/CullingObject.h"

#include "flow/GameController.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"

GP_REGISTER(CullingObject)

void CullingObject::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("radius", radius);
    f("gamecontroller", gamecontroller);
    f("SceneObject", SceneObject);
    f("allSceneObject", allSceneObject);
    f("AllOnObject", AllOnObject);
}

void CullingObject::VisitMethods(MethodTable<CullingObject>& m) {
    m("GetAllMeshRender", &CullingObject::GetAllMeshRender);
    m("activeObject", &CullingObject::activeObject);
}

void CullingObject::Start() {
    Invoke("GetAllMeshRender", kCollectDelay, [this] { GetAllMeshRender(); });
}

void CullingObject::GetAllMeshRender() {
    gamecontroller = GameController::Instance;
    if (!gamecontroller) gamecontroller = Object::FindObjectOfType<GameController>(true);
    SceneObject = gamecontroller ? gamecontroller->CompleteScene : Ref<GameObject>();
    allSceneObject.clear();
    if (!SceneObject) {
        Debug::LogError("CullingObject on " + gameObject().name +
                        ": no game controller with a CompleteScene object, nothing is hidden");
        return;
    }
    // Inactive children are included, so an object activated later still appears with its renderer
    // off.
    for (MeshRenderer* r : SceneObject->GetComponentsInChildren<MeshRenderer>(true)) {
        allSceneObject.push_back(r);
        r->SetEnabled(false);
    }
}

void CullingObject::activeObject() {
    AllOnObject.clear();
    for (Collider* c : Physics::OverlapSphere(transform().position(), radius))
        if (MeshRenderer* r = c->GetComponent<MeshRenderer>()) AllOnObject.push_back(r);
    for (auto& r : AllOnObject) r->SetEnabled(true);
}
