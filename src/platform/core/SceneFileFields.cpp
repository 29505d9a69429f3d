// Fields to and from JSON: one setter per kind of field, looked up in a table by FieldKind, and
// the writer, finder and name collector that walk the same field visitors.
#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "platform/core/Assets.h"
#include "platform/core/JsonFile.h"
#include "platform/core/SceneFileInternal.h"

using nlohmann::json;
using namespace scenefile;

namespace {

// One value on its way into one field.
struct Setting {
    // All members are references into the caller's arguments, and the path is often a temporary
    // string, so a Setting is good for one setter call only and must not be kept.
    const FieldAccess& f;
    const json& v;
    const RefResolver& refs;
    const std::string& path;
    const Sink& sink;

    // Reporting does not stop anything by itself. A setter that refuses must also leave the field
    // unwritten, which is why the setters call this in the branch that does not assign.
    void Refuse(const std::string& why) const { sink(path, why); }
    void Wrong(const char* expected) const {
        sink(path, std::string("wrong kind of value: expected ") + expected);
    }
    // For vectors and colours: numbers too large for a float are out of range, anything else the
    // wrong kind.
    void WrongNumbers(const char* expected) const {
        // all_of is true for an empty list, so emptiness is tested first and [] is reported as the
        // wrong kind.
        bool numbers = v.is_array() && !v.empty() &&
                       std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); });
        if (numbers)
            sink(path, std::string("out of range: a number too large for a float in ") + expected);
        else
            Wrong(expected);
    }
    template <class T>
    T& Target() const {
        // The cast is unchecked: T has to be the type that the field's kind stands for. The
        // pairing of kinds and setters in kSetters is what keeps this true.
        return *static_cast<T*>(f.ptr);
    }
};

// Walks the fields an object visits and fills each from the key of the same name. It also
// remembers the visited names, so that keys nobody asked for can be reported afterwards.
class JsonReader : public FieldVisitor {
public:
    JsonReader(const json& obj, const RefResolver& refs, std::string prefix, const Sink& sink)
        : obj_(obj), refs_(refs), prefix_(std::move(prefix)), sink_(sink) {}
    void Visit(const char* name, const FieldAccess& field) override {
        seen_.emplace_back(name);
        auto it = obj_.find(name);
        // A missing key is no error: the field keeps the value it already had.
        if (it == obj_.end()) return;
        // With prefix "waves.0." and name "count" the reported path is "waves.0.count". Nested
        // records and lists come back through SetField with this longer path.
        SetField(field, *it, refs_, prefix_ + name, sink_);
    }
    // Call this after the visit has finished. Before it, seen_ is empty and every key not reserved
    // would be reported.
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

// Only the JSON literals count: 0, 1 and "true" are refused, not converted.
void SetBool(const Setting& s) {
    if (s.v.is_boolean())
        s.Target<bool>() = s.v.get<bool>();
    else
        s.Wrong("true or false");
}

// Whole numbers that do not fit are refused rather than wrapped (4294967306 is not 10).
void SetInt(const Setting& s) {
    int value = 0;
    // The branches after this one only choose the message. 3000000000 is whole but does not fit,
    // so it is out of range, while 2.5 differs from its floor and is the wrong kind.
    if (JsonInt(s.v, value))
        s.Target<int>() = value;
    else if (s.v.is_number_integer() ||
             (s.v.is_number_float() && s.v.get<double>() == std::floor(s.v.get<double>())))
        s.Refuse("out of range: expected a whole number in -2147483648..2147483647");
    else
        s.Wrong("a whole number");
}

// Numbers too large for a float are refused rather than read as infinity.
void SetFloat(const Setting& s) {
    float value = 0;
    // The number goes into a local first, so a refused one cannot disturb the field.
    if (JsonFloat(s.v, value))
        s.Target<float>() = value;
    else if (s.v.is_number())
        s.Refuse("out of range: a number too large for a float");
    else
        s.Wrong("a number");
}

void SetDouble(const Setting& s) {
    // JSON text has no way to write infinity or NaN, but a json value built in code can hold them,
    // so finiteness is checked here too.
    if (s.v.is_number() && std::isfinite(s.v.get<double>()))
        s.Target<double>() = s.v.get<double>();
    else if (s.v.is_number())
        s.Refuse("out of range: not a finite number");
    else
        s.Wrong("a number");
}

void SetString(const Setting& s) {
    if (s.v.is_string())
        s.Target<std::string>() = s.v.get<std::string>();
    else
        s.Wrong("a string");
}

void SetVector2(const Setting& s) {
    // ReadFloats may fill some elements before it fails: [1, "a"] sets a[0] and then stops.
    // Reading into a local array keeps such a half-read value out of the field. The other vector
    // setters do the same.
    float a[2];
    if (ReadFloats(s.v, a, 2))
        s.Target<Vector2>() = {a[0], a[1]};
    else
        s.WrongNumbers("[x, y]");
}

void SetVector3(const Setting& s) {
    float a[3];
    if (ReadFloats(s.v, a, 3))
        s.Target<Vector3>() = {a[0], a[1], a[2]};
    else
        s.WrongNumbers("[x, y, z]");
}

void SetVector4(const Setting& s) {
    float a[4];
    if (ReadFloats(s.v, a, 4))
        s.Target<Vector4>() = {a[0], a[1], a[2], a[3]};
    else
        s.WrongNumbers("[x, y, z, w]");
}

void SetQuaternion(const Setting& s) {
    float a[4];
    // The length of the list decides the meaning, which works because ReadFloats accepts only the
    // exact count. Four numbers, the form FieldToJson writes, are normalized, so [0, 0, 0, 2] is
    // stored as [0, 0, 0, 1].
    if (ReadFloats(s.v, a, 3))
        s.Target<Quaternion>() = Quaternion::Euler(a[0], a[1], a[2]);
    else if (ReadFloats(s.v, a, 4))
        s.Target<Quaternion>() = Quaternion(a[0], a[1], a[2], a[3]).normalized();
    else
        s.WrongNumbers("Euler angles [x, y, z] or a quaternion [x, y, z, w]");
}

void SetColor(const Setting& s) {
    float a[4] = {0, 0, 0, 1};
    Color c;
    // A string that is not a valid colour falls through to the ReadFloats calls. These reject
    // anything but a list, so it ends in the error branch. Three numbers get an alpha of 1.
    if (s.v.is_string() && Color::FromHex(s.v.get<std::string>().c_str(), c))
        s.Target<Color>() = c;
    else if (ReadFloats(s.v, a, 3))
        s.Target<Color>() = {a[0], a[1], a[2], 1};
    else if (ReadFloats(s.v, a, 4))
        s.Target<Color>() = {a[0], a[1], a[2], a[3]};
    else
        s.WrongNumbers("[r, g, b], [r, g, b, a] or \"#RRGGBB\"");
}

void SetRect(const Setting& s) {
    float a[4];
    if (ReadFloats(s.v, a, 4))
        s.Target<Rect>() = {a[0], a[1], a[2], a[3]};
    else
        s.WrongNumbers("[x, y, width, height]");
}

void SetLayerMask(const Setting& s) {
    auto& m = s.Target<LayerMask>();
    if (s.v.is_number_integer()) {
        // 32 bits, written signed (-1 for every layer) or unsigned (4294967295).
        int value = 0;
        // 4294967295 does not fit an int, so it takes the unsigned branch, where the casts keep
        // its 32 bits and store -1. 4294967296 needs a 33rd bit and is refused.
        if (JsonInt(s.v, value))
            m.value = value;
        else if (s.v.is_number_unsigned() && s.v.get<uint64_t>() <= 0xFFFFFFFFull)
            m.value = static_cast<int>(static_cast<uint32_t>(s.v.get<uint64_t>()));
        else
            s.Refuse("out of range: a mask has 32 bits");
    } else if (s.v.is_array()) {
        int mask = 0;
        for (auto& e : s.v) {
            // -1 stands for "no such layer", so names and numbers that fail share the one range
            // check below. That check also keeps the shift within the 32 bits of the mask.
            int layer = -1;
            if (e.is_string())
                layer = LayerMask::NameToLayer(e.get<std::string>());
            else if (!JsonInt(e, layer, 0, 31))
                layer = -1;
            if (layer < 0 || layer > 31) {
                s.Refuse("unknown layer " + e.dump());
                // One bad entry does not discard the list: [3, 99] reports 99 and still sets the
                // mask to 8, the bit of layer 3.
                continue;
            }
            mask |= 1 << layer;
        }
        // The list replaces the old mask and is not added to it, so an empty list clears every
        // layer.
        m.value = mask;
    } else {
        s.Wrong("a mask number or a list of layer names");
    }
}

// The names the enumeration declares, for error lines.
std::string EnumNames(const EnumTable& table) {
    std::string names;
    for (auto& [name, value] : table.entries) names += (names.empty() ? "" : ", ") + name;
    return names;
}

// By name, or by number when the number is one of the declared values.
void SetEnum(const Setting& s) {
    int value = 0;
    if (s.v.is_string()) {
        // The value is written through enumSet because this code knows it only as an int, not as
        // the enumeration's own type.
        if (s.f.enumTable->ValueOf(s.v.get<std::string>(), value))
            s.f.enumSet(s.f.ptr, value);
        else
            s.Refuse("unknown value \"" + s.v.get<std::string>() + "\" (expected one of " +
                     EnumNames(*s.f.enumTable) + ")");
    } else if (s.v.is_number_integer()) {
        // NameOf gives null for a number the enumeration does not declare, which keeps undeclared
        // values out of the field.
        if (JsonInt(s.v, value) && s.f.enumTable->NameOf(value))
            s.f.enumSet(s.f.ptr, value);
        else
            s.Refuse("unknown value " + s.v.dump() + " (expected one of " + EnumNames(*s.f.enumTable) + ")");
    } else {
        s.Wrong("a value name");
    }
}

void SetAssetRef(const Setting& s, const json& a) {
    if (!a.is_string()) return s.Wrong("an asset path");
    // Checked before loading, so a field that can never hold an asset does not cause a file to be
    // loaded.
    if (!s.f.refType->IsA(Asset::StaticType()))
        return s.Refuse("an asset cannot go into a reference to " + s.f.refType->name);
    std::string error;
    Asset* asset = Assets::Load(*s.f.refType, a.get<std::string>(), error);
    if (!asset) return s.Refuse("asset '" + a.get<std::string>() + "': " + error);
    // Assets and scene objects both end in refSet, which has the last word on whether the object
    // fits the field's type.
    if (!s.f.refSet(s.f.ptr, asset)) s.Refuse("asset is not a " + s.f.refType->name);
}

// Accepts null, which clears the reference, {"asset": path}, or {"ref": id} with an optional
// "component". If both "asset" and "ref" are present, "asset" wins.
void SetRef(const Setting& s) {
    const json& v = s.v;
    if (v.is_null()) {
        s.f.refSet(s.f.ptr, nullptr);
        return;
    }
    if (!v.is_object()) return s.Wrong("{\"ref\": id} or {\"asset\": path}");
    if (auto a = v.find("asset"); a != v.end()) return SetAssetRef(s, *a);
    auto r = v.find("ref");
    if (r == v.end() || !r->is_string()) return s.Wrong("{\"ref\": id}");
    const std::string& id = r->get_ref<const std::string&>();
    // Without a findObject function no id can be resolved, and each one is reported as dangling.
    GameObject* go = s.refs.findObject ? s.refs.findObject(id) : nullptr;
    if (!go) return s.Refuse("dangling reference to '" + id + "'");
    Object* target = nullptr;
    auto comp = v.find("component");
    if (comp != v.end() && !comp->is_string())
        return s.Refuse("wrong kind of value: \"component\" must be a component type name");
    if (comp != v.end()) {
        // A named component type picks one component of the object. It need not match the field's
        // declared type at this point, since refSet tests that at the end.
        const TypeInfo* t = TypeRegistry::Find(comp->get<std::string>());
        if (!t) return s.Refuse("unknown component type '" + comp->get<std::string>() + "'");
        target = FindComponentOf(*go, *t);
        if (!target) return s.Refuse("object '" + id + "' has no " + comp->get<std::string>());
    } else if (s.f.refType->IsA(GameObject::StaticType()) || s.f.refType == &Object::StaticType()) {
        // A field declared as GameObject or as plain Object takes the object itself, not one of
        // its components.
        target = go;
    } else {
        // With no "component" key the field's own type does the search and the first match is
        // taken. If the object has several matching components, the file must name a more specific
        // type to reach another one.
        target = FindComponentOf(*go, *s.f.refType);
        if (!target) return s.Refuse("object '" + id + "' has no " + s.f.refType->name);
    }
    if (!s.f.refSet(s.f.ptr, target)) s.Refuse("the referenced object is not a " + s.f.refType->name);
}

void SetPrefab(const Setting& s) {
    const json& v = s.v;
    auto& p = s.Target<Prefab>();
    if (v.is_null()) {
        // Assigning a fresh Prefab clears both the file data and the source object.
        p = Prefab{};
        return;
    }
    if (!v.is_object()) return s.Wrong("{\"prefab\": path}");
    // A "prefab" key that is not a string does not end the search: the "ref" form is still tried
    // before the value is refused.
    if (auto pf = v.find("prefab"); pf != v.end() && pf->is_string()) {
        std::string error;
        // The data comes from the prefab cache and is shared by pointer to const, so fields naming
        // the same path need no copy of their own.
        auto data = CachedPrefab(pf->get<std::string>(), error);
        if (!data) return s.Refuse("prefab '" + pf->get<std::string>() + "': " + error);
        p.data = std::move(data);
        return;
    }
    if (auto r = v.find("ref"); r != v.end() && r->is_string()) {
        GameObject* go = s.refs.findObject ? s.refs.findObject(r->get<std::string>()) : nullptr;
        if (!go) return s.Refuse("dangling reference to '" + r->get<std::string>() + "'");
        p.source = go;
        return;
    }
    s.Wrong("{\"prefab\": path} or {\"ref\": id}");
}

void SetArray(const Setting& s) {
    if (!s.v.is_array()) return s.Wrong("a list");
    // Resize before any element is fetched, because resizing may move the elements and leave
    // earlier pointers stale. A shorter list also drops the surplus elements here.
    s.f.arrayResize(s.f.ptr, s.v.size());
    // Each element is set on its own, so a refused one does not stop the rest. The third element
    // of "points" is reported as "points.2", the same form FindFieldByPath reads.
    for (size_t i = 0; i < s.v.size(); ++i)
        SetField(s.f.arrayElement(s.f.ptr, i), s.v[i], s.refs, s.path + "." + std::to_string(i), s.sink);
}

void SetRecord(const Setting& s) {
    if (!s.v.is_object()) return s.Wrong("an object of fields");
    // Records nest by recursion: the reader calls SetField for each field, and that may come back
    // here with a longer prefix.
    JsonReader reader(s.v, s.refs, s.path + ".", s.sink);
    s.f.recordVisit(s.f.ptr, reader);
    reader.ReportUnknown({});
}

// The kind is not needed to find the setter, as the row's position does that. It is there so that
// the order can be checked at compile time.
struct KindSetter {
    FieldKind kind;
    void (*set)(const Setting&);
};

// Indexed by FieldKind: a new kind of field needs its row here, in the enumeration's order.
constexpr KindSetter kSetters[] = {
    {FieldKind::Bool, SetBool},
    {FieldKind::Int, SetInt},
    {FieldKind::Float, SetFloat},
    {FieldKind::Double, SetDouble},
    {FieldKind::String, SetString},
    {FieldKind::Vector2, SetVector2},
    {FieldKind::Vector3, SetVector3},
    {FieldKind::Vector4, SetVector4},
    {FieldKind::Quaternion, SetQuaternion},
    {FieldKind::Color, SetColor},
    {FieldKind::Rect, SetRect},
    {FieldKind::LayerMask, SetLayerMask},
    {FieldKind::Enum, SetEnum},
    {FieldKind::Ref, SetRef},
    {FieldKind::Prefab, SetPrefab},
    {FieldKind::Array, SetArray},
    {FieldKind::Record, SetRecord},
};

// Row i must hold the kind with value i, and the number of rows must be that of the last kind plus
// one: Record is 16, so there are 17 rows. This counts on Record being the last enumerator. A kind
// added after it must be named here instead.
constexpr bool SettersInKindOrder() {
    for (size_t i = 0; i < std::size(kSetters); ++i)
        if (static_cast<size_t>(kSetters[i].kind) != i) return false;
    return std::size(kSetters) == static_cast<size_t>(FieldKind::Record) + 1;
}
static_assert(SettersInKindOrder(), "kSetters needs one row per FieldKind, in the enumeration's order");

// The counterpart of JsonReader: it stores each field under its visited name, so the reader finds
// the same keys again.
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

// A visitor cannot stop the visit, so the finder lets the remaining fields pass and keeps the
// first match. It holds only a view of the name, so the string it is given must outlive it.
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

}  // namespace

namespace scenefile {

void SetField(const FieldAccess& f, const json& v, const RefResolver& refs, const std::string& path,
              const Sink& sink) {
    // There is no bounds check on the index. The static_assert on kSetters guarantees a row for
    // each declared kind.
    kSetters[static_cast<size_t>(f.kind)].set(Setting{f, v, refs, path, sink});
}

void ReadFields(const std::function<void(FieldVisitor&)>& visit, const json& obj, const RefResolver& refs,
                const std::string& prefix, const Sink& sink, std::initializer_list<const char*> reserved) {
    // The prefix is put directly in front of field names, so one that is not empty must bring its
    // own trailing dot.
    JsonReader reader(obj, refs, prefix, sink);
    visit(reader);
    reader.ReportUnknown(reserved);
}

bool ReadFloats(const json& v, float* out, size_t n) {
    // Demanding the exact length lets a setter try three numbers and then four without one form
    // being mistaken for the other.
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!JsonFloat(v[i], out[i])) return false;
    return true;
}

Component* FindComponentOf(GameObject& go, const TypeInfo& type) {
    // IsA also accepts derived types, so asking for a base type finds the first component built on
    // it. The game object keeps ownership of the result.
    for (auto& c : go.components())
        if (c->GetType().IsA(type)) return c.get();
    return nullptr;
}

}  // namespace scenefile

bool FieldFromJson(const FieldAccess& field, const json& value, const RefResolver& refs, std::string& why) {
    bool ok = true;
    // A list or record can report several problems in one call. Only the first is kept in `why`,
    // and ok stays false after it, though other elements may already have been set.
    Sink sink = [&](const std::string& path, const std::string& reason) {
        if (ok) why = path.empty() ? reason : path + ": " + reason;
        ok = false;
    };
    SetField(field, value, refs, "", sink);
    return ok;
}

// Writes the forms the setters above accept, so a change to one side usually needs the same change
// on the other. Lists and records recurse through this function.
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
            // Written as a signed int, so a mask of every layer appears as -1, which SetLayerMask
            // reads back.
            return static_cast<const LayerMask*>(f.ptr)->value;
        case FieldKind::Enum: {
            int v = f.enumGet(f.ptr);
            // A value without a declared name is written as its bare number.
            if (const char* n = f.enumTable->NameOf(v)) return n;
            return v;
        }
        case FieldKind::Ref: {
            Object* o = f.refGet(f.ptr);
            if (!o) return nullptr;
            // Assets are written by path before refs.write is asked, so that SetAssetRef can load
            // them again.
            if (auto* a = dynamic_cast<Asset*>(o)) return json{{"asset", a->path}};
            // Without a write function the result is a description with a name and an active flag.
            // It has no "ref" key, so SetRef would not accept it.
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
            // Starts as an object, not null, so a record without fields is written as {}.
            json obj = json::object();
            JsonWriter w(obj, refs);
            f.recordVisit(f.ptr, w);
            return obj;
        }
    }
    return nullptr;
}

json DescribeObject(Object* target) {
    // An object that is no longer alive is described like a missing one, before any of its members
    // are read.
    if (!target || !target->alive()) return nullptr;
    if (auto* go = dynamic_cast<GameObject*>(target))
        return json{{"name", go->name}, {"active", go->activeInHierarchy()}};
    // A component is described by the name and state of the game object it sits on.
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
    // An empty path gives no parts and is refused below. An empty part, as in "a..b", is kept and
    // has to match like any other name.
    for (std::string p; std::getline(ss, p, '.');) parts.push_back(p);
    if (parts.empty()) return false;
    FieldFinder first(parts[0]);
    visitTop(first);
    if (!first.found) return false;
    FieldAccess cur = first.result;
    // Each round goes one level down. For "waves.2.count" the field "waves" is found first, then
    // element 2 of that list, then "count" in that record. Kinds such as Vector3 have no parts to
    // enter, so a path going further fails.
    for (size_t i = 1; i < parts.size(); ++i) {
        if (cur.kind == FieldKind::Record) {
            FieldFinder f(parts[i]);
            cur.recordVisit(cur.ptr, f);
            if (!f.found) return false;
            cur = f.result;
        } else if (cur.kind == FieldKind::Array) {
            char* end = nullptr;
            long idx = std::strtol(parts[i].c_str(), &end, 10);
            // Rejects text with no number ("x"), trailing characters ("2x"), negative numbers and
            // indices past the end, so arrayElement gets only valid positions.
            if (end == parts[i].c_str() || *end || idx < 0 ||
                static_cast<size_t>(idx) >= cur.arraySize(cur.ptr))
                return false;
            cur = cur.arrayElement(cur.ptr, static_cast<size_t>(idx));
        } else {
            return false;
        }
    }
    // Written only on success, so a failed search leaves the caller's `out` as it was.
    out = cur;
    return true;
}

// Gives the top-level names only: the collector does not go into lists or records.
std::vector<std::string> FieldNames(Component& component) {
    std::vector<std::string> out;
    NameCollector c(out);
    component.VisitFields(c);
    return out;
}
