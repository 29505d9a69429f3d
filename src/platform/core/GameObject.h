#pragma once
// Game objects: a name, a tag, a layer, an active flag, a transform and components.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

class Scene;

class GameObject : public Object {
    GP_OBJECT(GameObject, Object)
public:
    // A new empty object at the root of the active scene (or of the scene being loaded).
    static GameObject* Create(const std::string& name = "GameObject");

    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    Scene* scene() const { return scene_; }

    // Adds a component; its Awake and OnEnable run at once when the object is active.
    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds a component made elsewhere (the scene loader's factories).
    void AttachComponent(std::unique_ptr<Component> c);
    // By registered type name; null (and an error line) for an unknown or abstract type.
    Component* AddComponent(std::string_view typeName);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
        return out;
    }
    Component* GetComponent(std::string_view typeName) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Active objects only, in hierarchy order. Find also takes a path from a root ("City/Hero").
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Made by the scene loader: no lifecycle call until Engine::ActivateNew.
    static GameObject* CreateForLoading(const std::string& name, Scene& scene);
    bool constructed() const { return constructed_; }
    void SetActiveSelfForLoading(bool value);
    // Recomputes activeInHierarchy of this subtree from the parent, without lifecycle calls.
    void RefreshActiveForLoading();

    GameObject();
    ~GameObject() override;

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    void RecomputeActive(bool parentActive, std::vector<GameObject*>& turnedOn,
                         std::vector<GameObject*>& turnedOff);

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool everActive_ = false;
    bool constructed_ = false;  // lifecycle calls are live (false while a file is being built)
    size_t storageIndex_ = 0;
};

namespace detail {
// Visits every game object of every loaded scene (inactive ones when asked) in hierarchy order.
void ForEachGameObject(bool includeInactive, const std::function<bool(GameObject&)>& visit);
}  // namespace detail

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    detail::ForEachGameObject(includeInactive, [&](GameObject& go) {
        found = go.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    detail::ForEachGameObject(includeInactive, [&](GameObject& go) {
        for (auto* c : go.GetComponents<T>()) out.push_back(c);
        return true;
    });
    return out;
}

// ---- templates that need both GameObject and Transform --------------------------------------

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children()) {
        auto sub = child->gameObject().GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_->GetComponentInChildren<T>(inc);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_->GetComponentsInChildren<T>(inc);
}
inline Transform& Component::transform() const { return gameObject_->transform(); }
inline const std::string& Component::tag() const { return gameObject_->tag; }
inline bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }
inline bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }
