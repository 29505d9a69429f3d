/*
 * Finds behaviours by type name and reaches their methods and fields through reflection, turning a
 * missing link into null or false so that callers can skip the step.
 */
#include "state/SceneInstances.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneFile.h"

Behaviour* FindSceneInstance(std::string_view typeName) {
    if (!TypeRegistry::Find(typeName)) return nullptr;
    Behaviour* found = nullptr;
    detail::ForEachGameObject(false, [&](GameObject& go) {
        // A component that is no Behaviour casts to null, and the walk goes on.
        found = dynamic_cast<Behaviour*>(go.GetComponent(typeName));
        return found == nullptr;
    });
    return found;
}

bool CallSceneInstance(std::string_view typeName, std::string_view method, const MethodArg& arg) {
    Behaviour* b = FindSceneInstance(typeName);
    return b && b->SendMessage(method, arg);
}

GameObject* ObjectField(Behaviour& b, const char* path) {
    FieldAccess f;
    // The kind is checked first because refGet is meant for Ref fields.
    if (!FindField(b, path, f) || f.kind != FieldKind::Ref) return nullptr;
    Object* o = f.refGet(f.ptr);
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    // A field may hold a component instead of an object; its owner is returned then. A null
    // reference fails both casts.
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}
