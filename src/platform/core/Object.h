#pragma once
// Engine objects and the references that outlive them.
//
// Every engine object (game object, component, asset) carries a small liveness block shared with
// every Ref to it. Destroying the object clears the block, so a Ref held anywhere reads as false
// from then on; dereferencing such a Ref throws MissingReferenceError, which the engine catches
// around every lifecycle call and contact dispatch.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

class Object;
class GameObject;
struct Prefab;
struct Vector3;
struct Quaternion;
class Component;
class Transform;
struct TypeInfo;

struct LiveBlock {
    Object* object = nullptr;  // null once destroyed
};

class MissingReferenceError : public std::runtime_error {
public:
    explicit MissingReferenceError(const std::string& what) : std::runtime_error(what) {}
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    int GetInstanceID() const { return instanceId_; }
    // Reflection type of this object; plain objects without registration report "Object".
    virtual const TypeInfo& GetType() const;
    static const TypeInfo& StaticType();
    const std::shared_ptr<LiveBlock>& liveBlock() const { return live_; }
    // False once Destroy has taken effect (end of the frame or after its delay).
    bool alive() const { return live_->object != nullptr; }
    // True between a Destroy call and its flush; the object still answers until then.
    bool destroyPending() const { return destroyPending_; }

    // Destroy at the end of this frame, or after `delay` seconds of game time.
    static void Destroy(Object* obj, float delay = 0.0f);
    static void Destroy(Object& obj, float delay = 0.0f) { Destroy(&obj, delay); }
    // Keeps a game object (the root of its hierarchy) across scene loads.
    static void DontDestroyOnLoad(Object* obj);

    // Copies of a template (Awake and OnEnable have run when these return). See SceneFile.h.
    static GameObject* Instantiate(const Prefab& prefab);
    static GameObject* Instantiate(const Prefab& prefab, Transform* parent);
    static GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);
    static GameObject* Instantiate(GameObject& original);
    static GameObject* Instantiate(GameObject& original, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);

    // Components of every loaded scene; active objects and enabled-or-not components unless
    // includeInactive. Defined in GameObject.h.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

protected:
    friend class Engine;
    friend class GameObject;
    void MarkDead() { live_->object = nullptr; }
    bool destroyPending_ = false;

private:
    std::shared_ptr<LiveBlock> live_;
    int instanceId_;
};

template <class T>
class Ref;

namespace detail {
[[noreturn]] void ThrowMissing(const char* typeName);
template <class T>
const char* RefTypeName();
}  // namespace detail

// A checked handle to an engine object. Reads as false once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    Ref(T& p) { Reset(&p); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& o) : ptr_(o.ptr_), live_(o.live_) {}

    void Reset(T* p = nullptr) {
        ptr_ = p;
        if (p)
            live_ = static_cast<const Object*>(p)->liveBlock();
        else
            live_.reset();
    }

    bool valid() const { return ptr_ && live_ && live_->object; }
    explicit operator bool() const { return valid(); }
    // The target, or null when there is none any more. Never throws.
    T* get() const { return valid() ? ptr_ : nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return !valid(); }

    // Ref<Derived> from a Ref<Base> when the target really is one; empty otherwise.
    template <class U>
    Ref<U> As() const {
        if (!valid()) return {};
        return Ref<U>(dynamic_cast<U*>(ptr_));
    }

private:
    template <class U>
    friend class Ref;
    T& deref() const {
        if (!valid()) detail::ThrowMissing(detail::RefTypeName<T>());
        return *ptr_;
    }
    T* ptr_ = nullptr;
    std::shared_ptr<LiveBlock> live_;
};

namespace detail {
const char* DemangledName(const std::type_info& t);
template <class T>
const char* RefTypeName() {
    return DemangledName(typeid(T));
}
}  // namespace detail
