/*
 * Builds a class's TypeInfo at program start and registers it for lookup by name. The macro
 * defines StaticType, whose first call runs MakeType: it fills in the base, flags, hook mask,
 * factory and callable methods, then passes the record to TypeRegistry::Add. MethodTable turns
 * each listed member function into a lambda taking an Object and a MethodArg; at call time the
 * argument is converted and a returned Routine is started on the object.
 */
#pragma once
// Registration of a class with the reflection registry. Include in the class's .cpp and write
//   GP_REGISTER(PlayerCamera)            or   GP_REGISTER_ORDER(GameController, -100)
// A class with methods callable by name adds
//   static void VisitMethods(MethodTable<PlayerCamera>& m) { m("CameraShootingPos",
//   &PlayerCamera::CameraShootingPos); }
// Methods take no argument or one bool, int, float or string; a method returning a Routine is
// started as a routine on the behaviour when called by name.
#include <string>
#include <type_traits>

#include "platform/core/Component.h"

namespace detail {

// Decay strips const and reference, so const std::string& counts as String; an enum parameter is
// reported as Int.
template <class A>
FieldKind ParamKindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return FieldKind::Bool;
    else if constexpr (std::is_same_v<D, int> || std::is_enum_v<D>)
        return FieldKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return FieldKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, const char*>)
        return FieldKind::String;
    else
        static_assert(sizeof(D) == 0, "methods called by name take bool, int, float or string");
}

// Converts a data argument to the parameter type (numbers convert between each other; strings
// convert only to strings).
template <class A>
std::decay_t<A> ConvertArg(const MethodArg& arg) {
    using D = std::decay_t<A>;
    // Numbers pass through double, and text is parsed with atof: "2.9" becomes 2 for an int
    // parameter, and text without a leading number, such as "true", becomes 0 and so false for a
    // bool.
    auto num = [&]() -> double {
        if (auto* b = std::get_if<bool>(&arg)) return *b ? 1 : 0;
        if (auto* i = std::get_if<int>(&arg)) return *i;
        if (auto* f = std::get_if<float>(&arg)) return *f;
        if (auto* s = std::get_if<std::string>(&arg)) return std::atof(s->c_str());
        return 0;
    };
    if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        if (auto* i = std::get_if<int>(&arg)) return std::to_string(*i);
        // std::to_string prints six decimals, so 0.5f arrives as "0.500000".
        if (auto* f = std::get_if<float>(&arg)) return std::to_string(*f);
        if (auto* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
        return {};
    } else if constexpr (std::is_same_v<D, bool>) {
        return num() != 0;
    } else if constexpr (std::is_enum_v<D>) {
        return static_cast<D>(static_cast<int>(num()));
    } else {
        return static_cast<D>(num());
    }
}

void StartRoutineOn(Object& self, Routine&& r);

// R is passed explicitly so the choice falls at compile time: a Routine is handed over to
// StartRoutineOn, while another kind of result is dropped.
template <class R, class F>
void CallAndMaybeStart(Object& self, F&& f) {
    if constexpr (std::is_same_v<R, Routine>) {
        StartRoutineOn(self, f());
    } else {
        f();
    }
}

}  // namespace detail

template <class C>
class MethodTable {
public:
    explicit MethodTable(std::vector<MethodInfo>& out) : out_(out) {}

    template <class R, class B>
    void operator()(const char* name, R (B::*fn)()) {
        static_assert(std::is_base_of_v<B, C>);
        MethodInfo m;
        m.name = name;
        m.arity = 0;
        m.invoke = [fn](Object& self, const MethodArg&) {
            // Unchecked cast: self must really be a C. Finding the method through self's own type
            // with FindMethod ensures that, since the search only walks up to bases.
            C& c = static_cast<C&>(self);
            detail::CallAndMaybeStart<R>(self, [&] { return (c.*fn)(); });
        };
        out_.push_back(std::move(m));
    }
    template <class R, class B, class A>
    void operator()(const char* name, R (B::*fn)(A)) {
        static_assert(std::is_base_of_v<B, C>);
        MethodInfo m;
        m.name = name;
        m.arity = 1;
        m.paramKind = detail::ParamKindOf<A>();
        m.invoke = [fn](Object& self, const MethodArg& arg) {
            C& c = static_cast<C&>(self);
            auto value = detail::ConvertArg<A>(arg);
            detail::CallAndMaybeStart<R>(self, [&] { return (c.*fn)(value); });
        };
        out_.push_back(std::move(m));
    }

private:
    std::vector<MethodInfo>& out_;
};

namespace detail {

// The type of &T::Update names the class that declares it. Without an override it is void
// (Behaviour::*)() and the bit stays clear; an override in T or in a class between them gives
// another type and sets it. The hooks must be accessible and not overloaded in T, or taking their
// address does not compile.
template <class T>
constexpr uint32_t HookMaskOf() {
    uint32_t m = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= HookUpdate;
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= HookFixedUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= HookLateUpdate;
        if (!std::is_same_v<decltype(&T::OnGUI), void (Behaviour::*)()>) m |= HookOnGUI;
        if (!std::is_same_v<decltype(&T::OnAnimatorIK), void (Behaviour::*)(int)>) m |= HookOnAnimatorIK;
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider&)>)
            m |= HookTriggerEnter;
        if (!std::is_same_v<decltype(&T::OnTriggerStay), void (Behaviour::*)(Collider&)>)
            m |= HookTriggerStay;
        if (!std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider&)>)
            m |= HookTriggerExit;
        if (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Behaviour::*)(const Collision&)>)
            m |= HookCollisionEnter;
        if (!std::is_same_v<decltype(&T::OnCollisionStay), void (Behaviour::*)(const Collision&)>)
            m |= HookCollisionStay;
        if (!std::is_same_v<decltype(&T::OnCollisionExit), void (Behaviour::*)(const Collision&)>)
            m |= HookCollisionExit;
        if (!std::is_same_v<decltype(&T::OnApplicationFocus), void (Behaviour::*)(bool)>) m |= HookAppFocus;
        if (!std::is_same_v<decltype(&T::OnApplicationQuit), void (Behaviour::*)()>) m |= HookAppQuit;
    }
    return m;
}

template <class T>
TypeInfo& MakeType(const char* name, int order) {
    static TypeInfo t;
    t.name = name;
    // Asking the base for its type completes the base's record first, so the flags read from it
    // below are already set.
    t.base = &T::Super::StaticType();
    t.isComponent = std::is_base_of_v<Component, T>;
    t.isGameObject = t.name == "GameObject" || t.base->isGameObject;
    t.isAsset = t.name == "Asset" || t.base->isAsset;
    t.cppType = &typeid(T);
    t.executionOrder = order;
    t.hooks = HookMaskOf<T>();
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                  std::is_default_constructible_v<T>)
        t.factory = [] { return std::unique_ptr<Component>(new T()); };
    // A VisitMethods inherited from a base takes the base's own table type, so it fails this test
    // and the base's methods are not listed twice; FindMethod reaches them through the base chain.
    if constexpr (requires(MethodTable<T> & m) { T::VisitMethods(m); }) {
        MethodTable<T> table(t.methods);
        T::VisitMethods(table);
    } else if constexpr (requires { &T::VisitMethods; }) {
        // A non-static VisitMethods would be skipped without a word and its methods never found.
        static_assert(!std::is_member_function_pointer_v<decltype(&T::VisitMethods)>,
                      "declare it as: static void VisitMethods(MethodTable<Class>& m)");
    }
    // Must come after executionOrder is set, because Add may overwrite it with a pending order.
    TypeRegistry::Add(t);
    return t;
}

}  // namespace detail

// The file-scope bool calls StaticType during static initialization, so the class is registered
// even if nothing else asks for its type; the static reference makes MakeType run once. Class is
// pasted into a variable name, so it must be a plain identifier without a namespace prefix.
#define GP_REGISTER_ORDER(Class, order)                                \
    const TypeInfo& Class::StaticType() {                              \
        static TypeInfo& t = ::detail::MakeType<Class>(#Class, order); \
        return t;                                                      \
    }                                                                  \
    [[maybe_unused]] static const bool gp_registered_##Class = (Class::StaticType(), true);

#define GP_REGISTER(Class) GP_REGISTER_ORDER(Class, 0)
