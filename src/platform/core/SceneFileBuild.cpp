// Objects from a parsed scene or prefab file, in phases:
//   1. create the objects (name, tag, layer, active flag, transform);
//   2. link parents;
//   3. add components;
//   4. set fields (every object and component exists now, so references resolve);
//   5. settle active flags and put the first root first.
// No lifecycle call runs here: the scene manager and Instantiate run Awake/OnEnable afterwards.
#include <algorithm>
#include <unordered_map>

#include "platform/core/JsonFile.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFileInternal.h"

using nlohmann::json;
using namespace scenefile;

namespace {

// Passed as the component type when a problem belongs to the object itself; Report leaves an empty
// type out of its line.
const std::string kNone;

// The state of one file being built, shared by the phases.
struct FileBuild {
    const std::string& file;
    Scene& scene;
    Transform* parent;
    // Objects in file order until Settle moves the first root to the front. Up to then defs,
    // entries, ids and comps run parallel to it, so one index serves all five.
    std::vector<GameObject*> made;
    // Points into the parsed JSON, as do the pointers in comps, so the PrefabData must stay alive
    // and unchanged for the whole build.
    std::vector<const json*> defs;
    std::vector<size_t> entries;  // per made object: its entry in the file
    // Needed because entries that are not JSON objects are skipped, which shifts the later
    // indices. With entries [object, 5, object], two objects are made: entries is {0, 2} and
    // madeOf is {0, 0, 1}, where the middle 0 is only filler.
    std::vector<size_t> madeOf;   // per entry: its made object (entries that made none: unused)
    std::vector<std::string> ids;
    // Holds the first object for each id, with generated ids such as "#3" among them. FileParents
    // applies the same rule, so parent links and field references agree on which object a repeated
    // id names.
    std::unordered_map<std::string, GameObject*> byId;
    std::vector<std::vector<std::pair<Component*, const json*>>> comps;  // per made object
};

// The transform of a file object, as local values.
void ApplyTransform(Transform& t, const json& tj, const Sink& sink) {
    // Each key below is optional and handled by itself: a bad or absent one leaves that part of
    // the transform as the object was created, and the others still apply.
    if (!tj.is_object()) return sink("transform", "wrong kind of value: expected an object");
    float a[4];
    if (auto p = tj.find("position"); p != tj.end()) {
        if (ReadFloats(*p, a, 3))
            t.SetLocalPosition({a[0], a[1], a[2]});
        else
            sink("transform.position", "wrong kind of value: expected [x, y, z]");
    }
    // Three numbers are read as Euler angles first; only if that fails are four taken as the
    // components of a quaternion, in the order of its constructor.
    if (auto r = tj.find("rotation"); r != tj.end()) {
        if (ReadFloats(*r, a, 3))
            t.SetLocalRotation(Quaternion::Euler(a[0], a[1], a[2]));
        else if (ReadFloats(*r, a, 4))
            t.SetLocalRotation(Quaternion(a[0], a[1], a[2], a[3]));
        else
            sink("transform.rotation", "wrong kind of value: expected Euler angles [x, y, z]");
    }
    // A single number scales evenly: 2 becomes (2, 2, 2).
    if (auto s = tj.find("scale"); s != tj.end()) {
        if (ReadFloats(*s, a, 3))
            t.SetLocalScale({a[0], a[1], a[2]});
        else if (float uniform = 0; JsonFloat(*s, uniform))
            t.SetLocalScale(Vector3::one() * uniform);
        else
            sink("transform.scale", "wrong kind of value: expected [x, y, z]");
    }
    // Misspelled keys would otherwise pass silently, since the lookups above only ask for the
    // names they know.
    for (auto& [key, value] : tj.items())
        if (key != "position" && key != "rotation" && key != "scale")
            sink("transform." + key, "unknown field");
}

// The keys of an object itself (the rest of it is in its components).
void ApplyObjectKeys(GameObject& go, const json& o, const Sink& sink) {
    if (auto it = o.find("tag"); it != o.end()) {
        if (it->is_string())
            go.tag = it->get<std::string>();
        else
            sink("tag", "wrong kind of value: expected a string");
    }
    if (auto it = o.find("layer"); it != o.end()) {
        // Tried as a number from 0 to 31 first, then as a layer name. NameToLayer gives a negative
        // result for a name it does not know, which ends in the error and leaves the layer
        // unchanged.
        int layer = 0;
        if (JsonInt(*it, layer, 0, 31))
            go.layer = layer;
        else if (it->is_string() && LayerMask::NameToLayer(it->get<std::string>()) >= 0)
            go.layer = LayerMask::NameToLayer(it->get<std::string>());
        else
            sink("layer", "expected a layer number 0..31 or a layer name");
    }
    // Sets the object's own flag only at this stage; parents are not linked yet, so Settle
    // refreshes the active state at the end.
    if (auto it = o.find("active"); it != o.end()) {
        if (it->is_boolean())
            go.SetActiveSelfForLoading(it->get<bool>());
        else
            sink("active", "wrong kind of value: expected true or false");
    }
    if (auto it = o.find("transform"); it != o.end()) ApplyTransform(go.transform(), *it, sink);
    // Includes keys that other phases read: "id" and "name" in CreateObjects, "parent" in
    // LinkParents, "components" in AddComponents. A new object key must be added here too, or each
    // use of it is reported as unknown.
    static const char* known[] = {"id",     "name",   "tag",       "layer",
                                  "active", "parent", "transform", "components"};
    for (auto& [key, value] : o.items())
        if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) ==
            std::end(known))
            sink(key, "unknown field");
}

// 1. objects, names, tags, layers, active flags, transforms
void CreateObjects(FileBuild& b, const json& objects) {
    b.madeOf.assign(objects.size(), 0);
    for (size_t i = 0; i < objects.size(); ++i) {
        const json& o = objects[i];
        // The fallback id has to match FileObjectId, because FileParents looks parents up by that
        // form.
        std::string id = "#" + std::to_string(i);
        if (!o.is_object()) {
            Report({b.file, id, kNone}, "", "an object must be a JSON object");
            continue;
        }
        if (auto it = o.find("id"); it != o.end() && it->is_string()) {
            id = it->get<std::string>();
        } else {
            Report({b.file, id, kNone}, "id", "missing or not a string");
        }
        // Captures id by reference and is made after the id is settled, so its messages carry the
        // file's own id where there is one.
        Sink sink = [&](const std::string& field, const std::string& why) {
            Report({b.file, id, kNone}, field, why);
        };
        std::string name = "GameObject";
        if (auto it = o.find("name"); it != o.end()) {
            if (it->is_string())
                name = it->get<std::string>();
            else
                sink("name", "wrong kind of value: expected a string");
        }
        GameObject* go = GameObject::CreateForLoading(name, b.scene);
        ApplyObjectKeys(*go, o, sink);
        // An object with a repeated id is still built with its own components and fields; it just
        // cannot be reached by that id.
        if (b.byId.count(id))
            Report({b.file, id, kNone}, "id", "the same id is used twice; references go to the first");
        else
            b.byId[id] = go;
        b.madeOf[i] = b.made.size();
        b.entries.push_back(i);
        b.made.push_back(go);
        b.defs.push_back(&o);
        b.ids.push_back(id);
    }
}

// 2. parents, as FileParents links them
void LinkParents(FileBuild& b, const json& objects) {
    std::vector<int> parents = FileParents(objects, [&](size_t entry, const std::string& why) {
        Report({b.file, FileObjectId(objects, entry), kNone}, "parent", why);
    });
    // Goes from made object to entry, then from the parent's entry back to its made object. The
    // lookup in madeOf is valid because FileParents registers only entries that are JSON objects,
    // and each of those made an object.
    for (size_t i = 0; i < b.made.size(); ++i) {
        const int p = parents[b.entries[i]];
        if (p < 0) continue;
        if (!b.made[i]->transform().LinkForLoading(b.made[b.madeOf[p]]->transform()))
            Report({b.file, b.ids[i], kNone}, "parent", "cannot be linked");  // FileParents refused cycles
    }
    Transform::FinishLinking(b.scene);
    // Only the file's roots go under the requested parent.
    if (b.parent)
        for (GameObject* go : b.made)
            if (!go->transform().parent()) go->transform().SetParent(b.parent, false);
}

// 3. components
void AddComponents(FileBuild& b) {
    // Sized for every made object, so that SetFields can index it even where an object has no
    // components.
    b.comps.resize(b.made.size());
    for (size_t i = 0; i < b.made.size(); ++i) {
        auto it = b.defs[i]->find("components");
        if (it == b.defs[i]->end()) continue;
        if (!it->is_array()) {
            Report({b.file, b.ids[i], kNone}, "components", "wrong kind of value: expected a list");
            continue;
        }
        for (auto& cj : *it) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                Report({b.file, b.ids[i], kNone}, "components", "a component needs a \"type\" name");
                continue;
            }
            const std::string& type = cj["type"].get_ref<const std::string&>();
            const TypeInfo* t = TypeRegistry::Find(type);
            if (!t || !t->isComponent) {
                Report({b.file, b.ids[i], type}, "", "unknown component type");
                continue;
            }
            // Every object already has its transform from creation, and ApplyTransform has filled
            // it, so a second one from the list is refused.
            if (t == &Transform::StaticType()) {
                Report({b.file, b.ids[i], type}, "",
                       "the transform is given by the object's \"transform\" key");
                continue;
            }
            if (!t->factory) {
                Report({b.file, b.ids[i], type}, "", "this type cannot be created from data");
                continue;
            }
            auto c = t->factory();
            // Taken before the move below, which hands ownership to the object and leaves c empty.
            Component* raw = c.get();
            b.made[i]->AttachComponent(std::move(c));
            b.comps[i].emplace_back(raw, &cj);
        }
    }
}

// 4. fields
void SetFields(FileBuild& b, const std::function<GameObject*(const std::string&)>& externalRefs) {
    RefResolver refs;
    // Ids of this file win over external ones; externalRefs is asked only for ids the file does
    // not define.
    refs.findObject = [&](const std::string& id) -> GameObject* {
        if (auto it = b.byId.find(id); it != b.byId.end()) return it->second;
        if (externalRefs) return externalRefs(id);
        return nullptr;
    };
    for (size_t i = 0; i < b.made.size(); ++i) {
        for (auto& [c, cj] : b.comps[i]) {
            const std::string& type = c->GetType().name;
            Sink sink = [&](const std::string& field, const std::string& why) {
                Report({b.file, b.ids[i], type}, field, why);
            };
            // Handled here rather than as a field because it belongs to Behaviour. On a component
            // that is not a Behaviour, a boolean is accepted and has no effect.
            if (auto e = cj->find("enabled"); e != cj->end()) {
                auto* behaviour = dynamic_cast<Behaviour*>(c);
                if (!e->is_boolean())
                    sink("enabled", "wrong kind of value: expected true or false");
                else if (behaviour)
                    behaviour->SetEnabled(e->get<bool>());
            }
            // A plain pointer copy for the lambda, since C++17 does not let a lambda capture a
            // structured binding.
            Component* component = c;
            ReadFields([component](FieldVisitor& v) { component->VisitFields(v); }, *cj, refs, "", sink,
                       {"type", "enabled"});
        }
    }
}

// 5. active flags below the file's roots, and the first root first
void Settle(FileBuild& b) {
    // Starts only at the top of each tree, whether it hangs under the requested parent or has
    // none.
    for (GameObject* go : b.made)
        if (!go->transform().parent() || go->transform().parent() == b.parent) go->RefreshActiveForLoading();
    // The first root leads, even when the file lists a child before its parent.
    auto firstRoot = std::find_if(b.made.begin(), b.made.end(),
                                  [&](GameObject* g) { return g->transform().parent() == b.parent; });
    // Moves one element and keeps the order of the rest: [child, root, other] becomes [root,
    // child, other]. Callers take the front as the result of an instantiation. This must stay the
    // last step, because made no longer lines up with ids, entries and comps afterwards.
    if (firstRoot != b.made.end()) std::rotate(b.made.begin(), firstRoot, firstRoot + 1);
}

}  // namespace

std::string FileObjectId(const json& objects, size_t entry) {
    const json& o = objects[entry];
    // For an entry that is not a JSON object, find returns end(), so it too gets the numbered
    // form.
    if (auto it = o.find("id"); it != o.end() && it->is_string()) return it->get<std::string>();
    return "#" + std::to_string(entry);
}

std::vector<int> FileParents(const json& objects,
                             const std::function<void(size_t entry, const std::string& why)>& problem) {
    const size_t n = objects.size();
    std::vector<int> parents(n, -1);
    // Ids as loading registers them: the first entry with an id wins; entries that are not objects
    // make no object.
    std::unordered_map<std::string, int> byId;
    // emplace does not overwrite, which is what lets the first entry with an id win. Objects
    // without a string id are entered as "#3" and the like, so a "parent" can name them that way.
    for (size_t i = 0; i < n; ++i)
        if (objects[i].is_object()) byId.emplace(FileObjectId(objects, i), static_cast<int>(i));
    // The callback is optional, and calling an empty std::function would throw.
    auto report = [&](size_t i, const std::string& why) {
        if (problem) problem(i, why);
    };
    for (size_t i = 0; i < n; ++i) {
        const json& o = objects[i];
        if (!o.is_object()) continue;
        auto it = o.find("parent");
        // A null parent means the same as none: a root, with nothing reported.
        if (it == o.end() || it->is_null()) continue;
        if (!it->is_string()) {
            report(i, "wrong kind of value: expected an id");
            continue;
        }
        const std::string& id = it->get_ref<const std::string&>();
        auto p = byId.find(id);
        if (p == byId.end()) {
            report(i, "dangling reference to '" + id + "'");
            continue;
        }
        // Walking up from the parent through the links made so far must not come back here.
        bool cycle = false;
        // Ends because the links made so far never form a cycle. If entry 0 names 1 as parent and
        // 1 names 0, entry 0 is linked first; for entry 1 the walk goes 0, then 1, meets itself,
        // and entry 1 stays a root. An object naming itself is caught at the first step.
        for (int k = p->second; k >= 0; k = parents[k])
            if (k == static_cast<int>(i)) {
                cycle = true;
                break;
            }
        if (cycle) {
            report(i, "'" + id + "' is this object or below it");
            continue;
        }
        parents[i] = p->second;
    }
    return parents;
}

std::vector<GameObject*> BuildObjects(const PrefabData& data, Scene& scene, Transform* parent,
                                      const std::function<GameObject*(const std::string&)>& externalRefs) {
    // Relies on "objects" being an array, which ParseSceneFile checks; the const operator[] does
    // not add a missing key, so PrefabData filled any other way must meet this too.
    const json& objects = data.json["objects"];
    FileBuild b{data.path, scene, parent, {}, {}, {}, {}, {}, {}, {}};
    // The order is fixed: each phase uses what the earlier ones stored in b, and fields wait until
    // all components are attached so that references can reach them.
    CreateObjects(b, objects);
    LinkParents(b, objects);
    AddComponents(b);
    SetFields(b, externalRefs);
    Settle(b);
    // The explicit move avoids copying the list, as a member of a local variable is not moved
    // implicitly on return.
    return std::move(b.made);
}
