#pragma once
// Keeps the list of scenery near a centre point: every 0.2 s, the objects of all colliders tagged
// "scene" within `radius` of `areaCenterPoint` (one entry per collider). The list is published
// for inspection; nothing in the game reads it.
#include <vector>

#include "platform/core/Engine.h"

template <class C>
class MethodTable;

class SceneObjectController : public Behaviour {
    GP_OBJECT(SceneObjectController, Behaviour)
public:
    static constexpr float kPassInterval = 0.2f;

    Ref<Transform> areaCenterPoint;
    float radius = 30;
    std::vector<Ref<GameObject>> AllOnObject;  // rebuilt every pass

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<SceneObjectController>& m);
    void Start() override;

private:
    Routine Passes();
    void Pass();
};
