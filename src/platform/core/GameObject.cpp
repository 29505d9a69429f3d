/*
 * Builds game objects with their components, keeps their active state and looks them up by name,
 * path or tag. The constructor makes the Transform, creation hands the object to the Engine
 * together with its scene, and Create goes on to ActivateNew while CreateForLoading leaves that to
 * its caller. The effective flag activeInHierarchy_ is derived from activeSelf_ and the parent,
 * and a change runs down the whole subtree before the Engine is told of it. While constructed_ is
 * false, attaching a component or switching a flag makes no enable or disable call.
 */
#include "platform/core/GameObject.h"

#include "platform/core/ScratchList.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"

GP_REGISTER(GameObject)
GP_REGISTER(Component)
GP_REGISTER(Behaviour)

GameObject::GameObject() {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

// The components are destroyed after this body, together with components_, so all of them are
// marked dead before the first destructor runs.
GameObject::~GameObject() {
    for (auto& c : components_) c->MarkDead();
}

GameObject* GameObject::Create(const std::string& name) {
    Engine& e = Engine::Get();
    auto* go = CreateForLoading(name, *e.creationScene());
    e.ActivateNew({go});
    return go;
}

GameObject* GameObject::CreateForLoading(const std::string& name, Scene& scene) {
    auto* go = new GameObject();
    go->name = name;
    go->transform_->name = name;
    Engine::Get().AddObject(go, scene);
    return go;
}

void GameObject::SetActiveSelfForLoading(bool value) { activeSelf_ = value; }

void GameObject::RefreshActiveForLoading() {
    // Filled by RecomputeActive and then dropped, so the flags change without the Engine being
    // told.
    std::vector<GameObject*> on, off;
    const Transform* p = transform_->parent();
    RecomputeActive(p ? p->gameObject().activeInHierarchy_ : true, on, off);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    c->name = name;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    Engine& e = Engine::Get();
    e.RegisterComponent(raw);
    // Registration above happens in any state, but enabling waits until the object is live and
    // active.
    if (constructed_ && activeInHierarchy_)
        if (auto* b = dynamic_cast<Behaviour*>(raw)) e.OnBehaviourEnabled(*b);
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const TypeInfo* t = TypeRegistry::Find(typeName);
    // Transform is refused because the constructor already made the one that transform_ points to.
    if (!t || !t->factory || t == &Transform::StaticType()) {
        Debug::LogError("no component type '", typeName, "' can be added to '", name, "'");
        return nullptr;
    }
    auto c = t->factory();
    Component* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t) return nullptr;
    for (auto& c : components_)
        if (c->GetType().IsA(*t) && !c->destroyPending()) return c.get();
    return nullptr;
}

void GameObject::RecomputeActive(bool parentActive, std::vector<GameObject*>& turnedOn,
                                 std::vector<GameObject*>& turnedOff) {
    // An object is active only if its own flag and all its ancestors' flags are set. When a parent
    // turns on, a child with activeSelf_ false stays off, is not listed, and passes false on to
    // its own children.
    const bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        (now ? turnedOn : turnedOff).push_back(this);
    }
    for (Transform* c : transform_->children()) c->gameObject().RecomputeActive(now, turnedOn, turnedOff);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    const Transform* p = transform_->parent();
    ScratchList<GameObject*> on, off;
    // A root counts as having an active parent. The whole subtree has its new flags before the
    // first Engine call below, so code run by those calls sees the final state.
    RecomputeActive(p ? p->gameObject().activeInHierarchy_ : true, *on, *off);
    if (!constructed_) return;
    Engine& e = Engine::Get();
    for (GameObject* g : *off) e.OnObjectDeactivated(*g);
    if (!on->empty()) e.ActivateNew(*on);
}

// The first part must name a root and the rest is resolved from its Transform: "/City/Hero" loses
// its leading slash, then "Hero" is looked up under the root "City". If that fails, the search
// goes on to the next root of the same name.
static GameObject* FindByPath(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    GameObject* found = nullptr;
    detail::ForEachGameObject(false, [&](GameObject& go) {
        if (go.transform().parent() == nullptr && go.name == first) {
            if (slash == std::string_view::npos) {
                found = &go;
            } else if (Transform* t = go.transform().Find(path.substr(slash + 1));
                       t && t->gameObject().activeInHierarchy()) {
                found = &t->gameObject();
            }
        }
        // Returning false ends the visit, so the first match wins.
        return found == nullptr;
    });
    return found;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.find('/') != std::string_view::npos) return FindByPath(nameOrPath);
    GameObject* found = nullptr;
    detail::ForEachGameObject(false, [&](GameObject& go) {
        if (go.name == nameOrPath) found = &go;
        return found == nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    GameObject* found = nullptr;
    detail::ForEachGameObject(false, [&](GameObject& go) {
        if (go.tag == t) found = &go;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    detail::ForEachGameObject(false, [&](GameObject& go) {
        if (go.tag == t) out.push_back(&go);
        return true;
    });
    return out;
}

// ---- behaviours -------------------------------------------------------------------------

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The new flag is kept even when no call is made here.
    if (!gameObject().constructed() || !gameObject().activeInHierarchy()) return;
    Engine& e = Engine::Get();
    if (value)
        e.OnBehaviourEnabled(*this);
    else
        e.OnBehaviourDisabled(*this);
}
