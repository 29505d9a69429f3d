/*
 * Gives engine objects their identity and liveness, and holds the tables that look up types, enum
 * names and collision layers. An object's constructor creates the LiveBlock that Refs test, and
 * its destructor empties it. Type records come in through TypeRegistry::Add and are later found by
 * name, while execution orders also wait in a second map for types that are not registered yet.
 * Layer names and the collision matrix are process-wide globals without a lock, changed through
 * Layers and read by LayerMask and the collision queries.
 */
#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflect.h"

namespace {
std::atomic<int> g_nextInstanceId{1};

// A function-local static is built on first use, which matters because registrations run from
// static initializers of other source files, in no fixed order. std::less<> lets a string_view be
// looked up without building a string.
std::map<std::string, TypeInfo*, std::less<>>& Registry() {
    static std::map<std::string, TypeInfo*, std::less<>> r;
    return r;
}
std::map<std::string, int, std::less<>>& PendingOrders() {
    static std::map<std::string, int, std::less<>> r;
    return r;
}
}  // namespace

Object::Object() : live_(std::make_shared<LiveBlock>()), instanceId_(g_nextInstanceId++) {
    live_->object = this;
}

// Refs share ownership of the block, so it outlasts the object and they can still read this null
// after the object's memory is gone.
Object::~Object() { live_->object = nullptr; }

const TypeInfo& Object::GetType() const { return StaticType(); }

const TypeInfo& Object::StaticType() {
    static TypeInfo t = [] {
        TypeInfo o;
        o.name = "Object";
        return o;
    }();
    return t;
}

void Object::Destroy(Object* obj, float delay) {
    if (!obj || !obj->alive()) return;
    if (obj->GetType().isAsset) {
        // Assets are shared by every object that names them and live until shutdown.
        Debug::LogError("the asset '", obj->name, "' cannot be destroyed; assets live until shutdown");
        return;
    }
    Engine::Get().RequestDestroy(obj, delay);
}

// Accepts a game object or one of its components; other objects are ignored. The root is what
// moves, so the whole hierarchy goes along, and a root already in that scene is left alone.
void Object::DontDestroyOnLoad(Object* obj) {
    if (!obj || !obj->alive()) return;
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(obj)) go = &c->gameObject();
    }
    if (!go) return;
    GameObject& root = go->transform().root().gameObject();
    Engine& e = Engine::Get();
    if (root.scene() != &e.dontDestroyScene()) e.MoveToScene(root, e.dontDestroyScene());
}

namespace detail {
void ThrowMissing(const char* typeName) {
    throw MissingReferenceError(
        std::string("The object of type '") + typeName +
        "' has been destroyed or was never assigned, but it is still being accessed.");
}

// The returned pointer stays good for later callers: entries are never erased, and an
// unordered_map keeps its elements in place when it rehashes. The lock covers both lookup and
// insert.
const char* DemangledName(const std::type_info& t) {
    static std::mutex m;
    static std::unordered_map<const std::type_info*, std::string> cache;
    std::lock_guard lock(m);
    auto it = cache.find(&t);
    if (it != cache.end()) return it->second.c_str();
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && d ? d : t.name();
    std::free(d);
    return cache.emplace(&t, name).first->second.c_str();
}
}  // namespace detail

// ---- types ------------------------------------------------------------------------------

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Identity is the record's address, so each type must have exactly one TypeInfo. The walk
    // starts at this type, so a type is also its own kind.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Searches the most derived type first, so its method hides one of the same name in a base.
const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == method) return &m;
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Registry()) out.push_back(t);
    return out;
}

// Keeps a pointer, so the record must outlive its use through the registry; MakeType passes a
// static. A pending order replaces the one given at registration: SetExecutionOrder("Foo", -50)
// before Foo registers with 0 leaves -50.
void TypeRegistry::Add(TypeInfo& type) {
    Registry()[type.name] = &type;
    auto& p = PendingOrders();
    if (auto it = p.find(type.name); it != p.end()) type.executionOrder = it->second;
}

void TypeRegistry::SetExecutionOrder(std::string_view name, int order) {
    PendingOrders()[std::string(name)] = order;
    auto& r = Registry();
    if (auto it = r.find(name); it != r.end()) it->second->executionOrder = order;
}

const char* FieldAccess::KindName() const { return FieldKindName(kind); }

const char* FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "bool";
        case FieldKind::Int:
            return "int";
        case FieldKind::Float:
            return "float";
        case FieldKind::Double:
            return "double";
        case FieldKind::String:
            return "string";
        case FieldKind::Vector2:
            return "Vector2";
        case FieldKind::Vector3:
            return "Vector3";
        case FieldKind::Vector4:
            return "Vector4";
        case FieldKind::Quaternion:
            return "Quaternion";
        case FieldKind::Color:
            return "Color";
        case FieldKind::Rect:
            return "Rect";
        case FieldKind::LayerMask:
            return "LayerMask";
        case FieldKind::Enum:
            return "enum";
        case FieldKind::Ref:
            return "reference";
        case FieldKind::Prefab:
            return "prefab";
        case FieldKind::Array:
            return "array";
        case FieldKind::Record:
            return "record";
    }
    return "?";
}

// ---- enums ------------------------------------------------------------------------------

const char* EnumTable::NameOf(int value) const {
    for (auto& [n, v] : entries)
        if (v == value) return n.c_str();
    return nullptr;
}

bool EnumTable::ValueOf(std::string_view name, int& out) const {
    for (auto& [n, v] : entries)
        if (n == name) {
            out = v;
            return true;
        }
    return false;
}

// Pairs the comma-separated names with the values by position and stops when either runs out. For
// " Idle, Run" with values 0 and 5 it trims the blanks and yields Idle=0 and Run=5.
EnumTable EnumTable::Parse(const char* names, const int* values, size_t count) {
    EnumTable t;
    std::string_view s(names);
    size_t i = 0;
    while (!s.empty() && i < count) {
        size_t comma = s.find(',');
        std::string_view item = s.substr(0, comma);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\n' || item.front() == '\t'))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\n' || item.back() == '\t'))
            item.remove_suffix(1);
        t.entries.emplace_back(std::string(item), values[i++]);
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return t;
}

// ---- layers -----------------------------------------------------------------------------

namespace {
std::string g_layerNames[32] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
uint32_t g_collisionMatrix[32];
bool g_matrixInit = [] {
    for (auto& row : g_collisionMatrix) row = 0xFFFFFFFFu;
    return true;
}();
}  // namespace

// Unnamed slots are skipped, so an empty name gives -1 rather than slot 3.
int LayerMask::NameToLayer(std::string_view name) {
    for (int i = 0; i < 32; ++i)
        if (!g_layerNames[i].empty() && g_layerNames[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < 32 ? g_layerNames[layer] : ""; }

// Unknown names add no bit and raise no error. With the default names, {"Water", "UI"} gives 1<<4
// | 1<<5 = 48.
LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1 << l;
    }
    return LayerMask(mask);
}

void Layers::SetName(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) g_layerNames[layer] = name;
}

bool Layers::Collide(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (g_collisionMatrix[a] >> b) & 1u;
}

// Writes both rows to keep the matrix symmetric: SetCollide(10, 16, false) clears bit 16 in row 10
// and bit 10 in row 16, so Collide answers the same in either order.
void Layers::SetCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (collide) {
        g_collisionMatrix[a] |= 1u << b;
        g_collisionMatrix[b] |= 1u << a;
    } else {
        g_collisionMatrix[a] &= ~(1u << b);
        g_collisionMatrix[b] &= ~(1u << a);
    }
}

uint32_t Layers::CollisionMask(int layer) { return layer >= 0 && layer < 32 ? g_collisionMatrix[layer] : 0; }

// Clears every name first so that names from an earlier load do not linger. The list must match
// the initial g_layerNames above.
void Layers::ResetToDefaults() {
    for (int i = 0; i < 32; ++i) g_layerNames[i].clear();
    g_layerNames[0] = "Default";
    g_layerNames[1] = "TransparentFX";
    g_layerNames[2] = "Ignore Raycast";
    g_layerNames[4] = "Water";
    g_layerNames[5] = "UI";
    for (auto& row : g_collisionMatrix) row = 0xFFFFFFFFu;
}
