// Copies: Instantiate of a prefab builds its file again; of a live object, copies the object.
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFileInternal.h"

using nlohmann::json;

namespace {
class JsonWriter : public FieldVisitor {
public:
    JsonWriter(json& out, const RefWriter& refs) : out_(out), refs_(refs) {}
    void Visit(const char* name, const FieldAccess& field) override { out_[name] = FieldToJson(field, refs_); }

private:
    json& out_;
    const RefWriter& refs_;
};
}  // namespace

std::vector<GameObject*> CloneObjects(GameObject& original, Scene& scene) {
    // Write the subtree as a file, then build it: one path for prefabs and clones.
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
        subtree.push_back(&g);
        for (Transform* c : g.transform().children()) collect(c->gameObject());
    };
    collect(original);
    std::unordered_map<const GameObject*, std::string> ids;
    for (size_t i = 0; i < subtree.size(); ++i) ids[subtree[i]] = "c" + std::to_string(i);
    std::vector<GameObject*> externals;
    RefWriter writer;
    writer.write = [&](Object* target) -> json {
        GameObject* go = dynamic_cast<GameObject*>(target);
        Component* comp = dynamic_cast<Component*>(target);
        if (comp) go = &comp->gameObject();
        if (!go) return nullptr;
        std::string id;
        if (auto it = ids.find(go); it != ids.end()) {
            id = it->second;
        } else {
            id = "#ext" + std::to_string(externals.size());
            externals.push_back(go);
        }
        json r{{"ref", id}};
        if (comp) r["component"] = comp->GetType().name;
        return r;
    };
    PrefabData data;
    data.path = "(copy of " + original.name + ")";
    data.json["objects"] = json::array();
    for (GameObject* g : subtree) {
        json o;
        o["id"] = ids[g];
        o["name"] = g->name;
        o["tag"] = g->tag;
        o["layer"] = g->layer;
        o["active"] = g->activeSelf();
        if (g != &original) o["parent"] = ids[&g->transform().parent()->gameObject()];
        Vector3 p = g->transform().localPosition(), s = g->transform().localScale();
        Quaternion r = g->transform().localRotation();
        o["transform"] = {
            {"position", {p.x, p.y, p.z}}, {"rotation", {r.x, r.y, r.z, r.w}}, {"scale", {s.x, s.y, s.z}}};
        json comps = json::array();
        for (auto& c : g->components()) {
            if (dynamic_cast<Transform*>(c.get()) || c->destroyPending()) continue;
            json cj = json::object();
            JsonWriter w(cj, writer);
            c->VisitFields(w);
            cj["type"] = c->GetType().name;
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) cj["enabled"] = b->enabled();
            comps.push_back(std::move(cj));
        }
        o["components"] = std::move(comps);
        data.json["objects"].push_back(std::move(o));
    }
    return BuildObjects(data, scene, nullptr, [&](const std::string& id) -> GameObject* {
        if (id.rfind("#ext", 0) != 0) return nullptr;
        size_t n = std::strtoul(id.c_str() + 4, nullptr, 10);
        return n < externals.size() && externals[n]->alive() ? externals[n] : nullptr;
    });
}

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
        auto made = BuildObjects(*prefab.data, scene, parent);
        int roots = 0;
        for (GameObject* g : made)
            if (g->transform().parent() == parent) ++roots;
        if (made.empty()) Debug::LogError("cannot instantiate '", prefab.data->path, "': it has no objects");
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
