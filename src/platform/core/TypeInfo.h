#pragma once
// Reflection: every engine and game class registers once with its type name, a factory, a field
// visitor and a method table. Scene and prefab loading, the scenario runner, UI bindings, animation
// events and delayed calls named in data all go through this one registry.
//
// A class declares itself with GP_OBJECT(Class, Base) in its body and registers with
// GP_REGISTER(Class) (or GP_REGISTER_ORDER(Class, order)) in its .cpp, after including
// "platform/core/Reflect.h".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

class FieldVisitor;
class Component;
class GameObject;
// Methods callable by name; declared in a class as static void VisitMethods(MethodTable<Class>&).
template <class C>
class MethodTable;

// 32 layer bits; names come from content/project.json (see Layers).
struct LayerMask {
    int value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);      // "" when unnamed
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }
};

// Names and values of an enumeration, for scene data and the scenario runner.
struct EnumTable {
    std::vector<std::pair<std::string, int>> entries;
    const char* NameOf(int value) const;  // null when the value has no name
    bool ValueOf(std::string_view name, int& out) const;
    static EnumTable Parse(const char* names, const int* values, size_t count);
};
template <class E>
const EnumTable& EnumTableOf();

// Declares the names of an enumeration at namespace scope: GP_ENUM(WayMove, Center, Right, Left)
#define GP_ENUM(E, ...)                                                                        \
    template <>                                                                                \
    inline const EnumTable& EnumTableOf<E>() {                                                 \
        using enum E;                                                                          \
        static const E values_[] = {__VA_ARGS__};                                              \
        static const EnumTable table_ = [] {                                                   \
            int ints[sizeof(values_) / sizeof(values_[0])];                                    \
            for (size_t i = 0; i < sizeof(values_) / sizeof(values_[0]); ++i)                  \
                ints[i] = static_cast<int>(values_[i]);                                        \
            return EnumTable::Parse(#__VA_ARGS__, ints, sizeof(values_) / sizeof(values_[0])); \
        }();                                                                                   \
        return table_;                                                                         \
    }

template <class E, class = void>
struct HasEnumTable : std::false_type {};
template <class E>
struct HasEnumTable<E, std::void_t<decltype(EnumTableOf<E>())>> : std::true_type {};

struct PrefabData;
// A template object: a prefab file, or a scene object used as the template. Instantiate it with
// Object::Instantiate.
struct Prefab {
    std::shared_ptr<const PrefabData> data;  // from {"prefab": "prefabs/x.json"}
    Ref<GameObject> source;                  // from {"ref": "id"}: a scene object cloned as a template
    explicit operator bool() const { return data != nullptr || static_cast<bool>(source); }
    std::string path() const;
};

enum class FieldKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Rect,
    LayerMask,
    Enum,
    Ref,
    Prefab,
    Array,
    Record
};

// "bool", "int", "Vector3", "reference"... for messages.
const char* FieldKindName(FieldKind kind);

// A type-erased handle to one field of one object.
struct FieldAccess {
    FieldKind kind = FieldKind::Int;
    void* ptr = nullptr;
    // Enum
    const EnumTable* enumTable = nullptr;
    int (*enumGet)(const void*) = nullptr;
    void (*enumSet)(void*, int) = nullptr;
    // Ref<T>: the static target type and typed accessors
    const TypeInfo* refType = nullptr;
    Object* (*refGet)(const void*) = nullptr;
    bool (*refSet)(void*, Object*) = nullptr;  // false when the object is not of the field's type
    // Array
    size_t (*arraySize)(const void*) = nullptr;
    void (*arrayResize)(void*, size_t) = nullptr;
    FieldAccess (*arrayElement)(void*, size_t) = nullptr;
    // Record (a plain struct with VisitFields)
    void (*recordVisit)(void*, FieldVisitor&) = nullptr;

    const char* KindName() const;
};

template <class T>
FieldAccess MakeFieldAccess(T& value);

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    template <class T>
    void operator()(const char* name, T& value) {
        Visit(name, MakeFieldAccess(value));
    }
    virtual void Visit(const char* name, const FieldAccess& field) = 0;
};

// Method arguments from data: none, or one bool / int / float / string.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

struct MethodInfo {
    std::string name;
    int arity = 0;  // 0 or 1
    FieldKind paramKind = FieldKind::Int;
    std::function<void(Object&, const MethodArg&)> invoke;
};

enum Hook : uint32_t {
    HookUpdate = 1u << 0,
    HookFixedUpdate = 1u << 1,
    HookLateUpdate = 1u << 2,
    HookOnGUI = 1u << 3,
    HookOnAnimatorIK = 1u << 4,
    HookTriggerEnter = 1u << 5,
    HookTriggerStay = 1u << 6,
    HookTriggerExit = 1u << 7,
    HookCollisionEnter = 1u << 8,
    HookCollisionStay = 1u << 9,
    HookCollisionExit = 1u << 10,
    HookAppFocus = 1u << 11,
    HookAppQuit = 1u << 12,
    HookTrigger = HookTriggerEnter | HookTriggerStay | HookTriggerExit,
    HookCollision = HookCollisionEnter | HookCollisionStay | HookCollisionExit,
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> factory;  // null for abstract or non-component types
    int executionOrder = 0;                               // lower runs first
    uint32_t hooks = 0;                                   // Hook bits the class implements
    bool isComponent = false;
    bool isGameObject = false;
    bool isAsset = false;
    const std::type_info* cppType = nullptr;  // the registered class itself
    std::vector<MethodInfo> methods;

    bool IsA(const TypeInfo& other) const;
    // Own methods first, then the base classes'.
    const MethodInfo* FindMethod(std::string_view method) const;
};

class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
    static void Add(TypeInfo& type);
    static void SetExecutionOrder(std::string_view name, int order);
};

#define GP_OBJECT(Class, Base)                                               \
public:                                                                      \
    using Super = Base;                                                      \
    static const TypeInfo& StaticType();                                     \
    const TypeInfo& GetType() const override { return Class::StaticType(); } \
                                                                             \
private:

// ---- field access construction ------------------------------------------------------------

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
concept Record = requires(T& t, FieldVisitor& f) {
    t.VisitFields(f);
}
&&!std::is_base_of_v<Object, T>;
}  // namespace detail

template <class T>
FieldAccess MakeFieldAccess(T& value) {
    FieldAccess a;
    a.ptr = &value;
    if constexpr (std::is_same_v<T, bool>)
        a.kind = FieldKind::Bool;
    else if constexpr (std::is_same_v<T, int>)
        a.kind = FieldKind::Int;
    else if constexpr (std::is_same_v<T, float>)
        a.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<T, double>)
        a.kind = FieldKind::Double;
    else if constexpr (std::is_same_v<T, std::string>)
        a.kind = FieldKind::String;
    else if constexpr (std::is_same_v<T, Vector2>)
        a.kind = FieldKind::Vector2;
    else if constexpr (std::is_same_v<T, Vector3>)
        a.kind = FieldKind::Vector3;
    else if constexpr (std::is_same_v<T, Vector4>)
        a.kind = FieldKind::Vector4;
    else if constexpr (std::is_same_v<T, Quaternion>)
        a.kind = FieldKind::Quaternion;
    else if constexpr (std::is_same_v<T, Color>)
        a.kind = FieldKind::Color;
    else if constexpr (std::is_same_v<T, Rect>)
        a.kind = FieldKind::Rect;
    else if constexpr (std::is_same_v<T, LayerMask>)
        a.kind = FieldKind::LayerMask;
    else if constexpr (std::is_same_v<T, Prefab>)
        a.kind = FieldKind::Prefab;
    else if constexpr (std::is_enum_v<T>) {
        a.kind = FieldKind::Enum;
        a.enumTable = &EnumTableOf<T>();
        a.enumGet = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
        a.enumSet = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        a.kind = FieldKind::Ref;
        a.refType = &Target::StaticType();
        a.refGet = [](const void* p) -> Object* { return static_cast<const T*>(p)->get(); };
        a.refSet = [](void* p, Object* o) {
            if (!o) {
                static_cast<T*>(p)->Reset();
                return true;
            }
            auto* t = dynamic_cast<Target*>(o);
            if (!t) return false;
            static_cast<T*>(p)->Reset(t);
            return true;
        };
    } else if constexpr (detail::IsVector<T>::value) {
        using E = typename detail::IsVector<T>::Element;
        a.kind = FieldKind::Array;
        a.arraySize = [](const void* p) { return static_cast<const T*>(p)->size(); };
        a.arrayResize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
        a.arrayElement = [](void* p, size_t i) { return MakeFieldAccess<E>((*static_cast<T*>(p))[i]); };
    } else if constexpr (detail::Record<T>) {
        a.kind = FieldKind::Record;
        a.recordVisit = [](void* p, FieldVisitor& f) { static_cast<T*>(p)->VisitFields(f); };
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be reflected");
    }
    return a;
}
