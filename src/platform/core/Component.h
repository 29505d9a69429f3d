#pragma once
// Components live on game objects; behaviours are components with an enabled switch and the
// lifecycle hooks the engine calls (see Engine.h for the frame order).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeInfo.h"

class Collider;
class Collision;
class GameObject;
class Transform;

class Component : public Object {
    GP_OBJECT(Component, Object)
public:
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Scene-set fields, by name. Override and call Super::VisitFields(f) first.
    virtual void VisitFields(FieldVisitor& f) {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
};

class Behaviour : public Component {
    GP_OBJECT(Behaviour, Component)
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    // The Hook bits of this behaviour's class, for the modules that dispatch hooks (contacts, IK).
    // A subclass without its own registration reports every bit rather than miss one it overrides.
    uint32_t hooks() const;

    // Lifecycle hooks; all optional.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnAnimatorIK(int layerIndex) {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnApplicationFocus(bool hasFocus) {}
    virtual void OnApplicationQuit() {}

    // Delayed calls, in game time. The name identifies the call for CancelInvoke / IsInvoking; a
    // second call with the same name queues a second call. They survive disabling the behaviour and
    // deactivating its object, and die with the behaviour.
    void Invoke(const std::string& method, float delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& method, float first, float every, std::function<void()> fn);
    // Without a function: the method of that name from this class's method table.
    void Invoke(const std::string& method, float delay);
    void InvokeRepeating(const std::string& method, float first, float every);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& method) const;

    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Calls a method of this behaviour's method table by name; false (and an error line) when there
    // is no such method.
    bool SendMessage(std::string_view method, const MethodArg& arg = {});

private:
    friend class Engine;
    friend class GameObject;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
};
