#pragma once
// Hides the city and shows again what is near. Three seconds after start ("GetAllMeshRender") it
// takes the game controller's CompleteScene object (the whole city environment), collects every
// mesh renderer under it into `allSceneObject` and switches them all off. activeObject() switches
// on the mesh renderers of the colliders within `radius` of this object. The game itself never
// calls activeObject(): a scene that carries a culling object must also say what calls it.
#include <vector>

#include "platform/core/Engine.h"

class GameController;
class MeshRenderer;
template <class C>
class MethodTable;

class CullingObject : public Behaviour {
    GP_OBJECT(CullingObject, Behaviour)
public:
    static constexpr float kCollectDelay = 3;

    float radius = 100;
    Ref<GameController> gamecontroller;
    Ref<GameObject> SceneObject;
    std::vector<Ref<MeshRenderer>> allSceneObject;
    std::vector<Ref<MeshRenderer>> AllOnObject;  // found by the last activeObject()

    void GetAllMeshRender();
    void activeObject();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<CullingObject>& m);
    void Start() override;
};
