#include "platform/core/SceneFile.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

using nlohmann::json;

namespace {
std::atomic<int> g_problems{0};

// Parsed prefabs by content root and path, so that a change of content root never serves a stale copy.
std::mutex g_prefabMutex;
std::map<std::pair<std::string, std::string>, std::shared_ptr<const PrefabData>> g_prefabs;

std::shared_ptr<const PrefabData> CachedPrefab(const std::string& relativePath, std::string& error) {
    auto key = std::make_pair(Assets::contentRoot().native(), relativePath);
    {
        std::lock_guard lock(g_prefabMutex);
        if (auto it = g_prefabs.find(key); it != g_prefabs.end()) return it->second;
    }
    std::shared_ptr<const PrefabData> data = ParseSceneFile(relativePath, error);
    if (!data) return nullptr;
    std::lock_guard lock(g_prefabMutex);
    return g_prefabs.emplace(std::move(key), std::move(data)).first->second;
}

// Where a problem was found, for error lines.
struct Where {
    const std::string& file;
    const std::string& id;
    const std::string& type;
};

void Report(const Where& w, const std::string& field, const std::string& why) {
    ++g_problems;
    // "scenes/city.json: object 'hero', component HealthController, field 'particlePos': why"
    std::string line = w.file + ":";
    const char* sep = " ";
    if (!w.id.empty()) line += sep + ("object '" + w.id + "'"), sep = ", ";
    if (!w.type.empty()) line += sep + ("component " + w.type), sep = ", ";
    if (!field.empty()) line += sep + ("field '" + field + "'");
    Debug::LogError(line, ": ", why);
}

using Sink = std::function<void(const std::string& field, const std::string& why)>;

bool ReadFloats(const json& v, float* out, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

Component* FindComponentOf(GameObject& go, const TypeInfo& type) {
    for (auto& c : go.components())
        if (c->GetType().IsA(type)) return c.get();
    return nullptr;
}

void SetField(const FieldAccess& f, const json& v, const RefResolver& refs, const std::string& path,
              const Sink& sink);

class JsonReader : public FieldVisitor {
public:
    JsonReader(const json& obj, const RefResolver& refs, std::string prefix, const Sink& sink)
        : obj_(obj), refs_(refs), prefix_(std::move(prefix)), sink_(sink) {}
    void Visit(const char* name, const FieldAccess& field) override {
        seen_.emplace_back(name);
        auto it = obj_.find(name);
        if (it == obj_.end()) return;
        SetField(field, *it, refs_, prefix_ + name, sink_);
    }
    void ReportUnknown(std::initializer_list<const char*> reserved) {
        for (auto& [key, value] : obj_.items()) {
            bool known = std::find(seen_.begin(), seen_.end(), key) != seen_.end();
            for (const char* r : reserved) known = known || key == r;
            if (!known) sink_(prefix_ + key, "unknown field");
        }
    }

private:
    const json& obj_;
    const RefResolver& refs_;
    std::string prefix_;
    const Sink& sink_;
    std::vector<std::string_view> seen_;  // field names are literals of the VisitFields code
};

void SetField(const FieldAccess& f, const json& v, const RefResolver& refs, const std::string& path,
              const Sink& sink) {
    auto wrong = [&](const char* expected) {
        sink(path, std::string("wrong kind of value: expected ") + expected);
    };
    switch (f.kind) {
        case FieldKind::Bool:
            if (v.is_boolean())
                *static_cast<bool*>(f.ptr) = v.get<bool>();
            else
                wrong("true or false");
            return;
        case FieldKind::Int:
            if (v.is_number_integer())
                *static_cast<int*>(f.ptr) = v.get<int>();
            else if (v.is_number_float() && std::abs(v.get<double>()) < 2147483647.0 &&
                     v.get<double>() == static_cast<int>(v.get<double>()))
                *static_cast<int*>(f.ptr) = static_cast<int>(v.get<double>());
            else
                wrong("a whole number");
            return;
        case FieldKind::Float:
            if (v.is_number())
                *static_cast<float*>(f.ptr) = v.get<float>();
            else
                wrong("a number");
            return;
        case FieldKind::Double:
            if (v.is_number())
                *static_cast<double*>(f.ptr) = v.get<double>();
            else
                wrong("a number");
            return;
        case FieldKind::String:
            if (v.is_string())
                *static_cast<std::string*>(f.ptr) = v.get<std::string>();
            else
                wrong("a string");
            return;
        case FieldKind::Vector2: {
            float a[2];
            if (ReadFloats(v, a, 2))
                *static_cast<Vector2*>(f.ptr) = {a[0], a[1]};
            else
                wrong("[x, y]");
            return;
        }
        case FieldKind::Vector3: {
            float a[3];
            if (ReadFloats(v, a, 3))
                *static_cast<Vector3*>(f.ptr) = {a[0], a[1], a[2]};
            else
                wrong("[x, y, z]");
            return;
        }
        case FieldKind::Vector4: {
            float a[4];
            if (ReadFloats(v, a, 4))
                *static_cast<Vector4*>(f.ptr) = {a[0], a[1], a[2], a[3]};
            else
                wrong("[x, y, z, w]");
            return;
        }
        case FieldKind::Quaternion: {
            float a[4];
            if (ReadFloats(v, a, 3))
                *static_cast<Quaternion*>(f.ptr) = Quaternion::Euler(a[0], a[1], a[2]);
            else if (ReadFloats(v, a, 4))
                *static_cast<Quaternion*>(f.ptr) = Quaternion(a[0], a[1], a[2], a[3]).normalized();
            else
                wrong("Euler angles [x, y, z] or a quaternion [x, y, z, w]");
            return;
        }
        case FieldKind::Color: {
            float a[4] = {0, 0, 0, 1};
            Color c;
            if (v.is_string() && Color::FromHex(v.get<std::string>().c_str(), c))
                *static_cast<Color*>(f.ptr) = c;
            else if (ReadFloats(v, a, 3))
                *static_cast<Color*>(f.ptr) = {a[0], a[1], a[2], 1};
            else if (ReadFloats(v, a, 4))
                *static_cast<Color*>(f.ptr) = {a[0], a[1], a[2], a[3]};
            else
                wrong("[r, g, b], [r, g, b, a] or \"#RRGGBB\"");
            return;
        }
        case FieldKind::Rect: {
            float a[4];
            if (ReadFloats(v, a, 4))
                *static_cast<Rect*>(f.ptr) = {a[0], a[1], a[2], a[3]};
            else
                wrong("[x, y, width, height]");
            return;
        }
        case FieldKind::LayerMask: {
            auto* m = static_cast<LayerMask*>(f.ptr);
            if (v.is_number_integer()) {
                m->value = v.get<int>();
            } else if (v.is_array()) {
                int mask = 0;
                for (auto& e : v) {
                    int layer = -1;
                    if (e.is_string())
                        layer = LayerMask::NameToLayer(e.get<std::string>());
                    else if (e.is_number_integer())
                        layer = e.get<int>();
                    if (layer < 0 || layer > 31) {
                        sink(path, "unknown layer " + e.dump());
                        continue;
                    }
                    mask |= 1 << layer;
                }
                m->value = mask;
            } else {
                wrong("a mask number or a list of layer names");
            }
            return;
        }
        case FieldKind::Enum: {
            int value = 0;
            if (v.is_string()) {
                if (f.enumTable->ValueOf(v.get<std::string>(), value))
                    f.enumSet(f.ptr, value);
                else
                    sink(path, "unknown value \"" + v.get<std::string>() + "\"");
            } else if (v.is_number_integer()) {
                f.enumSet(f.ptr, v.get<int>());
            } else {
                wrong("a value name");
            }
            return;
        }
        case FieldKind::Ref: {
            if (v.is_null()) {
                f.refSet(f.ptr, nullptr);
                return;
            }
            if (!v.is_object()) return wrong("{\"ref\": id} or {\"asset\": path}");
            if (auto a = v.find("asset"); a != v.end()) {
                if (!a->is_string()) return wrong("an asset path");
                if (!f.refType->IsA(Asset::StaticType()))
                    return sink(path, "an asset cannot go into a reference to " + f.refType->name);
                std::string error;
                Asset* asset = Assets::Load(*f.refType, a->get<std::string>(), error);
                if (!asset) return sink(path, "asset '" + a->get<std::string>() + "': " + error);
                if (!f.refSet(f.ptr, asset)) sink(path, "asset is not a " + f.refType->name);
                return;
            }
            auto r = v.find("ref");
            if (r == v.end() || !r->is_string()) return wrong("{\"ref\": id}");
            GameObject* go = refs.findObject ? refs.findObject(r->get<std::string>()) : nullptr;
            if (!go) return sink(path, "dangling reference to '" + r->get<std::string>() + "'");
            Object* target = nullptr;
            if (auto comp = v.find("component"); comp != v.end() && comp->is_string()) {
                const TypeInfo* t = TypeRegistry::Find(comp->get<std::string>());
                if (!t) return sink(path, "unknown component type '" + comp->get<std::string>() + "'");
                target = FindComponentOf(*go, *t);
                if (!target)
                    return sink(path,
                                "object '" + r->get<std::string>() + "' has no " + comp->get<std::string>());
            } else if (f.refType->IsA(GameObject::StaticType()) || f.refType == &Object::StaticType()) {
                target = go;
            } else {
                target = FindComponentOf(*go, *f.refType);
                if (!target)
                    return sink(path, "object '" + r->get<std::string>() + "' has no " + f.refType->name);
            }
            if (!f.refSet(f.ptr, target)) sink(path, "the referenced object is not a " + f.refType->name);
            return;
        }
        case FieldKind::Prefab: {
            auto* p = static_cast<Prefab*>(f.ptr);
            if (v.is_null()) {
                *p = Prefab{};
                return;
            }
            if (!v.is_object()) return wrong("{\"prefab\": path}");
            if (auto pf = v.find("prefab"); pf != v.end() && pf->is_string()) {
                std::string error;
                auto data = CachedPrefab(pf->get<std::string>(), error);
                if (!data) return sink(path, "prefab '" + pf->get<std::string>() + "': " + error);
                p->data = std::move(data);
                return;
            }
            if (auto r = v.find("ref"); r != v.end() && r->is_string()) {
                GameObject* go = refs.findObject ? refs.findObject(r->get<std::string>()) : nullptr;
                if (!go) return sink(path, "dangling reference to '" + r->get<std::string>() + "'");
                p->source = go;
                return;
            }
            return wrong("{\"prefab\": path} or {\"ref\": id}");
        }
        case FieldKind::Array: {
            if (!v.is_array()) return wrong("a list");
            f.arrayResize(f.ptr, v.size());
            for (size_t i = 0; i < v.size(); ++i)
                SetField(f.arrayElement(f.ptr, i), v[i], refs, path + "." + std::to_string(i), sink);
            return;
        }
        case FieldKind::Record: {
            if (!v.is_object()) return wrong("an object of fields");
            JsonReader reader(v, refs, path + ".", sink);
            f.recordVisit(f.ptr, reader);
            reader.ReportUnknown({});
            return;
        }
    }
}

class JsonWriter : public FieldVisitor {
public:
    JsonWriter(json& out, const RefWriter& refs) : out_(out), refs_(refs) {}
    void Visit(const char* name, const FieldAccess& field) override {
        out_[name] = FieldToJson(field, refs_);
    }

private:
    json& out_;
    const RefWriter& refs_;
};

class FieldFinder : public FieldVisitor {
public:
    explicit FieldFinder(std::string_view name) : name_(name) {}
    void Visit(const char* name, const FieldAccess& field) override {
        if (!found && name_ == name) {
            found = true;
            result = field;
        }
    }
    bool found = false;
    FieldAccess result;

private:
    std::string_view name_;
};

class NameCollector : public FieldVisitor {
public:
    explicit NameCollector(std::vector<std::string>& out) : out_(out) {}
    void Visit(const char* name, const FieldAccess&) override { out_.emplace_back(name); }

private:
    std::vector<std::string>& out_;
};

// The transform of a file object, as local values.
void ApplyTransform(Transform& t, const json& tj, const Sink& sink) {
    if (!tj.is_object()) return sink("transform", "wrong kind of value: expected an object");
    float a[4];
    if (auto p = tj.find("position"); p != tj.end()) {
        if (ReadFloats(*p, a, 3))
            t.SetLocalPosition({a[0], a[1], a[2]});
        else
            sink("transform.position", "wrong kind of value: expected [x, y, z]");
    }
    if (auto r = tj.find("rotation"); r != tj.end()) {
        if (ReadFloats(*r, a, 3))
            t.SetLocalRotation(Quaternion::Euler(a[0], a[1], a[2]));
        else if (ReadFloats(*r, a, 4))
            t.SetLocalRotation(Quaternion(a[0], a[1], a[2], a[3]));
        else
            sink("transform.rotation", "wrong kind of value: expected Euler angles [x, y, z]");
    }
    if (auto s = tj.find("scale"); s != tj.end()) {
        if (ReadFloats(*s, a, 3))
            t.SetLocalScale({a[0], a[1], a[2]});
        else if (s->is_number())
            t.SetLocalScale(Vector3::one() * s->get<float>());
        else
            sink("transform.scale", "wrong kind of value: expected [x, y, z]");
    }
    for (auto& [key, value] : tj.items())
        if (key != "position" && key != "rotation" && key != "scale")
            sink("transform." + key, "unknown field");
}

}  // namespace

int SceneLoadProblemCount() { return g_problems.load(); }

std::shared_ptr<PrefabData> ParseSceneFile(const std::string& relativePath, std::string& error) {
    std::filesystem::path file;
    if (!Assets::Resolve(relativePath, file, error)) return nullptr;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read (missing file?)";
        return nullptr;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    auto data = std::make_shared<PrefabData>();
    data->path = relativePath;
    try {
        data->json = json::parse(buf.str());
    } catch (const json::parse_error& e) {
        error = std::string("not valid JSON: ") + e.what();
        return nullptr;
    }
    if (!data->json.is_object() || !data->json.contains("objects") || !data->json["objects"].is_array()) {
        error = "expected {\"objects\": [...]} at the top";
        return nullptr;
    }
    return data;
}

std::shared_ptr<const PrefabData> LoadPrefabData(const std::string& relativePath) {
    std::string error;
    auto data = CachedPrefab(relativePath, error);
    if (!data) {
        ++g_problems;
        Debug::LogError("prefab '", relativePath, "': ", error);
    }
    return data;
}

Prefab PrefabFromPath(const std::string& relativePath) {
    Prefab p;
    p.data = LoadPrefabData(relativePath);
    return p;
}

std::string Prefab::path() const {
    if (data) return data->path;
    if (auto* go = source.get()) return go->name;
    return "";
}

bool FieldFromJson(const FieldAccess& field, const json& value, const RefResolver& refs, std::string& why) {
    bool ok = true;
    Sink sink = [&](const std::string& path, const std::string& reason) {
        if (ok) why = path.empty() ? reason : path + ": " + reason;
        ok = false;
    };
    SetField(field, value, refs, "", sink);
    return ok;
}

json FieldToJson(const FieldAccess& f, const RefWriter& refs) {
    switch (f.kind) {
        case FieldKind::Bool:
            return *static_cast<const bool*>(f.ptr);
        case FieldKind::Int:
            return *static_cast<const int*>(f.ptr);
        case FieldKind::Float:
            return *static_cast<const float*>(f.ptr);
        case FieldKind::Double:
            return *static_cast<const double*>(f.ptr);
        case FieldKind::String:
            return *static_cast<const std::string*>(f.ptr);
        case FieldKind::Vector2: {
            auto v = *static_cast<const Vector2*>(f.ptr);
            return json::array({v.x, v.y});
        }
        case FieldKind::Vector3: {
            auto v = *static_cast<const Vector3*>(f.ptr);
            return json::array({v.x, v.y, v.z});
        }
        case FieldKind::Vector4: {
            auto v = *static_cast<const Vector4*>(f.ptr);
            return json::array({v.x, v.y, v.z, v.w});
        }
        case FieldKind::Quaternion: {
            auto q = *static_cast<const Quaternion*>(f.ptr);
            return json::array({q.x, q.y, q.z, q.w});
        }
        case FieldKind::Color: {
            auto c = *static_cast<const Color*>(f.ptr);
            return json::array({c.r, c.g, c.b, c.a});
        }
        case FieldKind::Rect: {
            auto r = *static_cast<const Rect*>(f.ptr);
            return json::array({r.x, r.y, r.width, r.height});
        }
        case FieldKind::LayerMask:
            return static_cast<const LayerMask*>(f.ptr)->value;
        case FieldKind::Enum: {
            int v = f.enumGet(f.ptr);
            if (const char* n = f.enumTable->NameOf(v)) return n;
            return v;
        }
        case FieldKind::Ref: {
            Object* o = f.refGet(f.ptr);
            if (!o) return nullptr;
            if (auto* a = dynamic_cast<Asset*>(o)) return json{{"asset", a->path}};
            return refs.write ? refs.write(o) : DescribeObject(o);
        }
        case FieldKind::Prefab: {
            auto* p = static_cast<const Prefab*>(f.ptr);
            if (p->data) return json{{"prefab", p->data->path}};
            if (auto* go = p->source.get()) return refs.write ? refs.write(go) : DescribeObject(go);
            return nullptr;
        }
        case FieldKind::Array: {
            json arr = json::array();
            size_t n = f.arraySize(f.ptr);
            for (size_t i = 0; i < n; ++i) arr.push_back(FieldToJson(f.arrayElement(f.ptr, i), refs));
            return arr;
        }
        case FieldKind::Record: {
            json obj = json::object();
            JsonWriter w(obj, refs);
            f.recordVisit(f.ptr, w);
            return obj;
        }
    }
    return nullptr;
}

json DescribeObject(Object* target) {
    if (!target || !target->alive()) return nullptr;
    if (auto* go = dynamic_cast<GameObject*>(target))
        return json{{"name", go->name}, {"active", go->activeInHierarchy()}};
    if (auto* c = dynamic_cast<Component*>(target))
        return json{{"name", c->gameObject().name}, {"active", c->gameObject().activeInHierarchy()}};
    if (auto* a = dynamic_cast<Asset*>(target)) return json{{"name", a->name}, {"asset", a->path}};
    return json{{"name", target->name}};
}

bool FindField(Component& component, const std::string& path, FieldAccess& out) {
    return FindFieldByPath([&](FieldVisitor& f) { component.VisitFields(f); }, path, out);
}

bool FindFieldByPath(const std::function<void(FieldVisitor&)>& visitTop, const std::string& path,
                     FieldAccess& out) {
    std::vector<std::string> parts;
    std::stringstream ss(path);
    for (std::string p; std::getline(ss, p, '.');) parts.push_back(p);
    if (parts.empty()) return false;
    FieldFinder first(parts[0]);
    visitTop(first);
    if (!first.found) return false;
    FieldAccess cur = first.result;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (cur.kind == FieldKind::Record) {
            FieldFinder f(parts[i]);
            cur.recordVisit(cur.ptr, f);
            if (!f.found) return false;
            cur = f.result;
        } else if (cur.kind == FieldKind::Array) {
            char* end = nullptr;
            long idx = std::strtol(parts[i].c_str(), &end, 10);
            if (end == parts[i].c_str() || *end || idx < 0 ||
                static_cast<size_t>(idx) >= cur.arraySize(cur.ptr))
                return false;
            cur = cur.arrayElement(cur.ptr, static_cast<size_t>(idx));
        } else {
            return false;
        }
    }
    out = cur;
    return true;
}

std::vector<std::string> FieldNames(Component& component) {
    std::vector<std::string> out;
    NameCollector c(out);
    component.VisitFields(c);
    return out;
}

std::vector<GameObject*> BuildObjects(const PrefabData& data, Scene& scene, Transform* parent,
                                      const std::function<GameObject*(const std::string&)>& externalRefs) {
    const std::string& file = data.path;
    const json& objects = data.json["objects"];
    static const std::string none;
    std::vector<GameObject*> made;
    std::vector<const json*> defs;
    std::vector<std::string> ids;
    std::unordered_map<std::string, GameObject*> byId;

    // 1. objects, names, tags, layers, active flags, transforms
    for (size_t i = 0; i < objects.size(); ++i) {
        const json& o = objects[i];
        std::string id = "#" + std::to_string(i);
        if (!o.is_object()) {
            Report({file, id, none}, "", "an object must be a JSON object");
            continue;
        }
        if (auto it = o.find("id"); it != o.end() && it->is_string()) {
            id = it->get<std::string>();
        } else {
            Report({file, id, none}, "id", "missing or not a string");
        }
        Sink sink = [&](const std::string& field, const std::string& why) {
            Report({file, id, none}, field, why);
        };
        std::string name = "GameObject";
        if (auto it = o.find("name"); it != o.end()) {
            if (it->is_string())
                name = it->get<std::string>();
            else
                sink("name", "wrong kind of value: expected a string");
        }
        GameObject* go = GameObject::CreateForLoading(name, scene);
        if (auto it = o.find("tag"); it != o.end()) {
            if (it->is_string())
                go->tag = it->get<std::string>();
            else
                sink("tag", "wrong kind of value: expected a string");
        }
        if (auto it = o.find("layer"); it != o.end()) {
            if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < 32)
                go->layer = it->get<int>();
            else if (it->is_string() && LayerMask::NameToLayer(it->get<std::string>()) >= 0)
                go->layer = LayerMask::NameToLayer(it->get<std::string>());
            else
                sink("layer", "expected a layer number 0..31 or a layer name");
        }
        if (auto it = o.find("active"); it != o.end()) {
            if (it->is_boolean())
                go->SetActiveSelfForLoading(it->get<bool>());
            else
                sink("active", "wrong kind of value: expected true or false");
        }
        if (auto it = o.find("transform"); it != o.end()) ApplyTransform(go->transform(), *it, sink);
        for (auto& [key, value] : o.items()) {
            static const char* known[] = {"id",     "name",   "tag",       "layer",
                                          "active", "parent", "transform", "components"};
            if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) ==
                std::end(known))
                sink(key, "unknown field");
        }
        if (byId.count(id))
            Report({file, id, none}, "id", "the same id is used twice; references go to the first");
        else
            byId[id] = go;
        made.push_back(go);
        defs.push_back(&o);
        ids.push_back(id);
    }

    // 2. parents
    for (size_t i = 0; i < made.size(); ++i) {
        auto it = defs[i]->find("parent");
        if (it == defs[i]->end() || it->is_null()) continue;
        if (!it->is_string()) {
            Report({file, ids[i], none}, "parent", "wrong kind of value: expected an id");
            continue;
        }
        auto p = byId.find(it->get<std::string>());
        if (p == byId.end()) {
            Report({file, ids[i], none}, "parent", "dangling reference to '" + it->get<std::string>() + "'");
            continue;
        }
        if (!made[i]->transform().LinkForLoading(p->second->transform()))
            Report({file, ids[i], none}, "parent",
                   "'" + it->get<std::string>() + "' is this object or below it");
    }
    Transform::FinishLinking(scene);
    // Only the file's roots go under the requested parent.
    if (parent)
        for (GameObject* go : made)
            if (!go->transform().parent()) go->transform().SetParent(parent, false);

    // 3. components
    std::vector<std::vector<std::pair<Component*, const json*>>> comps(made.size());
    for (size_t i = 0; i < made.size(); ++i) {
        auto it = defs[i]->find("components");
        if (it == defs[i]->end()) continue;
        if (!it->is_array()) {
            Report({file, ids[i], none}, "components", "wrong kind of value: expected a list");
            continue;
        }
        for (auto& cj : *it) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                Report({file, ids[i], none}, "components", "a component needs a \"type\" name");
                continue;
            }
            std::string type = cj["type"].get<std::string>();
            const TypeInfo* t = TypeRegistry::Find(type);
            if (!t || !t->isComponent) {
                Report({file, ids[i], type}, "", "unknown component type");
                continue;
            }
            if (t == &Transform::StaticType()) {
                Report({file, ids[i], type}, "", "the transform is given by the object's \"transform\" key");
                continue;
            }
            if (!t->factory) {
                Report({file, ids[i], type}, "", "this type cannot be created from data");
                continue;
            }
            auto c = t->factory();
            Component* raw = c.get();
            made[i]->AttachComponent(std::move(c));
            comps[i].emplace_back(raw, &cj);
        }
    }

    // 4. fields (every object and component exists now, so references resolve)
    RefResolver refs;
    refs.findObject = [&](const std::string& id) -> GameObject* {
        if (auto it = byId.find(id); it != byId.end()) return it->second;
        if (externalRefs) return externalRefs(id);
        return nullptr;
    };
    for (size_t i = 0; i < made.size(); ++i) {
        for (auto& [c, cj] : comps[i]) {
            const std::string& type = c->GetType().name;
            Sink sink = [&](const std::string& field, const std::string& why) {
                Report({file, ids[i], type}, field, why);
            };
            if (auto e = cj->find("enabled"); e != cj->end()) {
                auto* b = dynamic_cast<Behaviour*>(c);
                if (!e->is_boolean())
                    sink("enabled", "wrong kind of value: expected true or false");
                else if (b)
                    b->SetEnabled(e->get<bool>());
            }
            JsonReader reader(*cj, refs, "", sink);
            c->VisitFields(reader);
            reader.ReportUnknown({"type", "enabled"});
        }
    }
    for (GameObject* go : made)
        if (!go->transform().parent() || go->transform().parent() == parent) go->RefreshActiveForLoading();
    // The first root leads, even when the file lists a child before its parent.
    auto firstRoot = std::find_if(made.begin(), made.end(),
                                  [&](GameObject* g) { return g->transform().parent() == parent; });
    if (firstRoot != made.end()) std::rotate(made.begin(), firstRoot, firstRoot + 1);
    return made;
}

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
