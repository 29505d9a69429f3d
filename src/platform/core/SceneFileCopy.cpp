// Copies: Instantiate of a live object, or of a prefab (through the template its file is built into
// once), copies the objects directly: the tree, the components, and the field values through the
// reflection visitors, with references inside the copy pointing to the copy. Field copying is one
// copier per FieldKind.
#include <iterator>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFileInternal.h"

namespace {

// What a copy maps: every object and component of the original subtree to its copy.
struct CopyMap {
    std::unordered_map<const Object*, Object*> to;
    // A reference into the subtree goes to the copy; one outside it (or to an asset) keeps its target.
    Object* Map(Object* target) const {
        if (!target) return nullptr;
        auto it = to.find(target);
        return it != to.end() ? it->second : target;
    }
};

void CopyField(const FieldAccess& to, const FieldAccess& from, const CopyMap& map);

// The fields a visitor shows, in visiting order.
class FieldList : public FieldVisitor {
public:
    void Visit(const char*, const FieldAccess& field) override { fields.push_back(field); }
    std::vector<FieldAccess> fields;
};

// Walks the copy's fields beside the original's: both are of one class, so they visit alike.
class FieldCopier : public FieldVisitor {
public:
    FieldCopier(const std::vector<FieldAccess>& from, const CopyMap& map) : from_(from), map_(map) {}
    void Visit(const char*, const FieldAccess& field) override {
        if (next_ < from_.size()) CopyField(field, from_[next_++], map_);
    }

private:
    const std::vector<FieldAccess>& from_;
    const CopyMap& map_;
    size_t next_ = 0;
};

template <class T>
void Assign(const FieldAccess& to, const FieldAccess& from, const CopyMap&) {
    *static_cast<T*>(to.ptr) = *static_cast<const T*>(from.ptr);
}

void CopyEnum(const FieldAccess& to, const FieldAccess& from, const CopyMap&) {
    to.enumSet(to.ptr, from.enumGet(from.ptr));
}

void CopyRef(const FieldAccess& to, const FieldAccess& from, const CopyMap& map) {
    to.refSet(to.ptr, map.Map(from.refGet(from.ptr)));
}

void CopyPrefab(const FieldAccess& to, const FieldAccess& from, const CopyMap& map) {
    const auto& src = *static_cast<const Prefab*>(from.ptr);
    auto& dst = *static_cast<Prefab*>(to.ptr);
    dst.data = src.data;
    dst.source.Reset(static_cast<GameObject*>(map.Map(src.source.get())));
}

void CopyArray(const FieldAccess& to, const FieldAccess& from, const CopyMap& map) {
    const size_t n = from.arraySize(from.ptr);
    to.arrayResize(to.ptr, n);
    for (size_t i = 0; i < n; ++i) CopyField(to.arrayElement(to.ptr, i), from.arrayElement(from.ptr, i), map);
}

void CopyRecord(const FieldAccess& to, const FieldAccess& from, const CopyMap& map) {
    FieldList list;
    from.recordVisit(from.ptr, list);
    FieldCopier copier(list.fields, map);
    to.recordVisit(to.ptr, copier);
}

struct KindCopier {
    FieldKind kind;
    void (*copy)(const FieldAccess& to, const FieldAccess& from, const CopyMap& map);
};

// Indexed by FieldKind, like the setters of SceneFileFields.cpp.
constexpr KindCopier kCopiers[] = {
    {FieldKind::Bool, Assign<bool>},
    {FieldKind::Int, Assign<int>},
    {FieldKind::Float, Assign<float>},
    {FieldKind::Double, Assign<double>},
    {FieldKind::String, Assign<std::string>},
    {FieldKind::Vector2, Assign<Vector2>},
    {FieldKind::Vector3, Assign<Vector3>},
    {FieldKind::Vector4, Assign<Vector4>},
    {FieldKind::Quaternion, Assign<Quaternion>},
    {FieldKind::Color, Assign<Color>},
    {FieldKind::Rect, Assign<Rect>},
    {FieldKind::LayerMask, Assign<LayerMask>},
    {FieldKind::Enum, CopyEnum},
    {FieldKind::Ref, CopyRef},
    {FieldKind::Prefab, CopyPrefab},
    {FieldKind::Array, CopyArray},
    {FieldKind::Record, CopyRecord},
};

constexpr bool CopiersInKindOrder() {
    for (size_t i = 0; i < std::size(kCopiers); ++i)
        if (static_cast<size_t>(kCopiers[i].kind) != i) return false;
    return std::size(kCopiers) == static_cast<size_t>(FieldKind::Record) + 1;
}
static_assert(CopiersInKindOrder(), "kCopiers needs one row per FieldKind, in the enumeration's order");

void CopyField(const FieldAccess& to, const FieldAccess& from, const CopyMap& map) {
    if (to.kind != from.kind) return;  // both sides are one class; a mismatch is a visitor that branches
    kCopiers[static_cast<size_t>(to.kind)].copy(to, from, map);
}

}  // namespace

// Copies `sources` (whole subtrees: each object's parent is among them or it is a root of the
// copy) in the phases of a file build: objects, parents, components, fields. The copies come in the
// order of `sources`; the caller parents the roots and settles their active flags.
std::vector<GameObject*> CopyObjects(const std::vector<GameObject*>& sources, Scene& scene,
                                     const std::string& file) {
    // 1. objects
    CopyMap map;
    map.to.reserve(sources.size() * 4);
    std::vector<GameObject*> made;
    made.reserve(sources.size());
    for (GameObject* g : sources) {
        GameObject* go = GameObject::CreateForLoading(g->name, scene);
        go->tag = g->tag;
        go->layer = g->layer;
        go->SetActiveSelfForLoading(g->activeSelf());
        const Transform& t = g->transform();
        go->transform().SetLocalPosition(t.localPosition());
        go->transform().SetLocalRotation(t.localRotation());
        go->transform().SetLocalScale(t.localScale());
        map.to[g] = go;
        map.to[&g->transform()] = &go->transform();
        made.push_back(go);
    }
    // 2. parents, in the order of `sources`, which keeps each parent's children in their order
    for (size_t i = 0; i < sources.size(); ++i)
        if (Transform* p = sources[i]->transform().parent())
            if (auto it = map.to.find(&p->gameObject()); it != map.to.end())
                made[i]->transform().LinkForLoading(static_cast<GameObject*>(it->second)->transform());
    Transform::FinishLinking(scene);
    // 3. components
    std::vector<std::pair<Component*, Component*>> comps;  // original, copy
    for (size_t i = 0; i < sources.size(); ++i) {
        for (auto& c : sources[i]->components()) {
            if (dynamic_cast<Transform*>(c.get()) || c->destroyPending()) continue;
            const TypeInfo& type = c->GetType();
            if (!type.factory) {
                scenefile::Report({file, made[i]->name, type.name}, "",
                                  "this type cannot be created from data");
                continue;
            }
            auto copy = type.factory();
            Component* raw = copy.get();
            made[i]->AttachComponent(std::move(copy));
            map.to[c.get()] = raw;
            comps.emplace_back(c.get(), raw);
        }
    }
    // 4. fields (every copy exists now, so references inside the subtrees go to the copy)
    FieldList list;
    for (auto& [from, to] : comps) {
        if (auto* b = dynamic_cast<Behaviour*>(from)) static_cast<Behaviour*>(to)->SetEnabled(b->enabled());
        list.fields.clear();
        from->VisitFields(list);
        FieldCopier copier(list.fields, map);
        to->VisitFields(copier);
    }
    return made;
}

std::vector<GameObject*> CloneObjects(GameObject& original, Scene& scene) {
    // The subtree, parents before children and children in order (as a file lists them).
    std::vector<GameObject*> subtree, stack{&original};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        const auto& children = g->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    auto made = CopyObjects(subtree, scene, "(copy of " + original.name + ")");
    made.front()->RefreshActiveForLoading();
    return made;
}

namespace {

// A prefab file is built once per engine into the template scene, under an inactive holder, and
// every Instantiate copies that: the file's problems are reported once, and no copy reads JSON.
struct PrefabTemplate {
    std::shared_ptr<const PrefabData> data;  // keeps the key alive
    Ref<GameObject> holder;                  // dies with the engine
    std::vector<GameObject*> objects;        // in file order, the first root first
};
std::unordered_map<const PrefabData*, PrefabTemplate> g_templates;

const PrefabTemplate& TemplateOf(const std::shared_ptr<const PrefabData>& data) {
    PrefabTemplate& t = g_templates[data.get()];
    if (t.holder) return t;
    Scene& scene = Engine::Get().templateScene();
    GameObject* holder = GameObject::CreateForLoading("template of " + data->path, scene);
    holder->SetActiveSelfForLoading(false);
    holder->RefreshActiveForLoading();
    t.data = data;
    t.holder = holder;
    t.objects = BuildObjects(*data, scene, &holder->transform());
    return t;
}

}  // namespace

namespace {
// Every object made gets its lifecycle (a prefab's extra roots too); the first root is returned.
GameObject* FinishInstantiate(const std::vector<GameObject*>& made) {
    Engine::Get().ActivateNew(made);
    return made.front();
}

// The objects of a copy, its root first, before any lifecycle call; empty (and an error line) when
// there is nothing to copy.
std::vector<GameObject*> Build(const Prefab& prefab, Transform* parent) {
    Engine& e = Engine::Get();
    Scene& scene = parent ? *parent->gameObject().scene() : *e.creationScene();
    if (prefab.data) {
        const PrefabTemplate& t = TemplateOf(prefab.data);
        if (t.objects.empty()) {
            Debug::LogError("cannot instantiate '", prefab.data->path, "': it has no objects");
            return {};
        }
        auto made = CopyObjects(t.objects, scene, prefab.data->path);
        int roots = 0;
        for (size_t i = 0; i < made.size(); ++i) {
            if (t.objects[i]->transform().parent() != &t.holder->transform()) continue;
            ++roots;
            if (parent) made[i]->transform().SetParent(parent, false);
            made[i]->RefreshActiveForLoading();
        }
        if (roots > 1)
            Debug::LogError("prefab '", prefab.data->path, "' has ", roots, " roots; the first is returned");
        return made;
    }
    GameObject* src = prefab.source.get();
    if (!src) {
        Debug::LogError("cannot instantiate an empty template");
        return {};
    }
    auto made = CloneObjects(*src, scene);
    if (made.empty()) return made;
    GameObject* root = made.front();
    root->transform().SetPositionAndRotation(src->transform().position(), src->transform().rotation());
    if (parent) root->transform().SetParent(parent, false);
    return made;
}
}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    auto made = Build(prefab, parent);
    return made.empty() ? nullptr : FinishInstantiate(made);
}

GameObject* Instantiate(const Prefab& prefab) { return Instantiate(prefab, nullptr); }

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    auto made = Build(prefab, parent);
    if (made.empty()) return nullptr;
    made.front()->transform().SetPositionAndRotation(position, rotation);
    return FinishInstantiate(made);
}

GameObject* Instantiate(GameObject& original) {
    Prefab p;
    p.source = &original;
    return Instantiate(p);
}

GameObject* Instantiate(GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    Prefab p;
    p.source = &original;
    return Instantiate(p, position, rotation, parent);
}

GameObject* Object::Instantiate(const Prefab& prefab) { return ::Instantiate(prefab); }
GameObject* Object::Instantiate(const Prefab& prefab, Transform* parent) {
    return ::Instantiate(prefab, parent);
}
GameObject* Object::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    return ::Instantiate(prefab, position, rotation, parent);
}
GameObject* Object::Instantiate(GameObject& original) { return ::Instantiate(original); }
GameObject* Object::Instantiate(GameObject& original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    return ::Instantiate(original, position, rotation, parent);
}
