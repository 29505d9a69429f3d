/*
 * Keeps a local pose per transform and works out world matrices lazily. Setters store local values
 * and mark the subtree dirty; world getters go through UpdateWorld, which brings the parent chain
 * up to date first and caches the result. World-space setters convert through the parent into
 * local values, so local position, rotation and scale are the only source. A linked transform
 * stands either in its parent's children_ or in its scene's roots_, and SetParent moves it between
 * them and brings its activity in line with the new parent.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"

GP_REGISTER(Transform)

void Transform::MarkDirty() {
    if (marked_) return;  // the whole subtree is dirty and raised already
    dirty_ = true;
    hasChanged.value_ = true;
    for (Transform* c : children_) c->MarkDirty();
    // Set last, once all descendants are marked too. Moving a parent again before anything is read
    // then costs one test.
    marked_ = true;
}

void Transform::Unmark() {
    // Once one transform is clean, an ancestor can no longer claim that its whole subtree is
    // dirty, so the marks go all the way up. The walk can stop at the first unmarked one, because
    // nothing above it is marked.
    for (Transform* t = this; t && t->marked_; t = t->parent_) t->marked_ = false;
}

Transform::ChangedFlag& Transform::ChangedFlag::operator=(bool value) {
    // After a reader lowers the flag, the next change must raise it again; a mark left in place
    // would make MarkDirty return early.
    if (!value) owner_->Unmark();
    value_ = value;
    return *this;
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        parent_->UpdateWorld();
        localToWorld_ = parent_->localToWorld_ * local;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
    marked_ = false;  // the ancestors were brought up to date (and unmarked) above
    inverseDirty_ = true;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& r) {
    localRotation_ = r.normalized();
    MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r) {
    const Quaternion q = r.normalized();
    // An unchanged pose is no change: hasChanged stays as it is and the subtree keeps its caches.
    // The test is exact and uses the normalized rotation, as that is the form the setters store.
    if (p.x == localPosition_.x && p.y == localPosition_.y && p.z == localPosition_.z &&
        q.x == localRotation_.x && q.y == localRotation_.y && q.z == localRotation_.z &&
        q.w == localRotation_.w)
        return;
    localPosition_ = p;
    localRotation_ = q;
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    UpdateWorld();
    if (inverseDirty_) {
        worldToLocal_ = localToWorld_.inverse();
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

Vector3 Transform::position() const {
    UpdateWorld();
    return localToWorld_.GetPosition();
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetPosition(const Vector3& p) {
    // With a parent at (10, 0, 0), unrotated and scaled by 2, a world position of (12, 0, 0) is
    // stored as (1, 0, 0).
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& r) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * r : r);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(p);
        localRotation_ = (Quaternion::Inverse(parent_->rotation()) * r).normalized();
    } else {
        localPosition_ = p;
        localRotation_ = r.normalized();
    }
    MarkDirty();
}

// Multiplies local scales axis by axis up the chain and ignores the rotations in between: 2 over 3
// on one axis gives 6.
Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    Vector3 ps = parent_->lossyScale();
    return Vector3::Scale(ps, localScale_);
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }

Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }

// Through the inverse of the full matrix: a rotated child of a non-uniformly scaled parent is
// sheared, and undoing rotation and scale one after the other would not give the point back.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return worldToLocalMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return worldToLocalMatrix().MultiplyVector(v);
}

// Leaves the transform in neither list; the caller has to link it again.
void Transform::DetachFromParent() {
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
    } else if (Scene* s = gameObject().scene()) {
        std::erase(s->roots_, this);
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf counts the transform itself, so this also refuses making it its own parent.
    if (newParent && newParent->IsChildOf(*this)) {
        Debug::LogError("cannot parent '", gameObject().name, "' under its own descendant '",
                        newParent->gameObject().name, "'");
        return;
    }
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    DetachFromParent();
    GameObject& go = gameObject();
    if (newParent) {
        Scene* target = newParent->gameObject().scene();
        if (target && target != go.scene()) {
            // Scene storage follows the new parent; as a root for the move, then linked below.
            if (Scene* s = go.scene()) s->roots_.push_back(this);
            Engine::Get().MoveToScene(go, *target);
            std::erase(target->roots_, this);
        }
        parent_ = newParent;
        newParent->children_.push_back(this);
    } else if (Scene* s = go.scene()) {
        s->roots_.push_back(this);
    }
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = (Quaternion::Inverse(parent_->rotation()) * wr).normalized();
            Vector3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 gives 3; an axis the parent flattens to 0
            // gets 0 instead of a division by zero.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                           ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();
    // Activity follows the new parent.
    const bool parentActive = parent_ ? parent_->gameObject().activeInHierarchy() : true;
    // Both lists are filled before the engine hears of any change, and deactivations are then
    // reported before activations. An object not yet constructed is updated without telling the
    // engine.
    std::vector<GameObject*> on, off;
    go.RecomputeActive(parentActive, on, off);
    if (go.constructed()) {
        Engine& e = Engine::Get();
        for (GameObject* g : off) e.OnObjectDeactivated(*g);
        if (!on.empty()) e.ActivateNew(on);
    }
}

// Leaves the scene's roots_ untouched, so FinishLinking has to run after the linking. False means
// it already had a parent or the link would close a loop.
bool Transform::LinkForLoading(Transform& parent) {
    if (parent_ || parent.IsChildOf(*this)) return false;
    parent_ = &parent;
    parent.children_.push_back(this);
    MarkDirty();
    return true;
}

void Transform::FinishLinking(Scene& scene) {
    std::erase_if(scene.roots_, [](Transform* t) { return t->parent_ != nullptr; });
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = parent_ ? &parent_->children_ : nullptr;
    if (!list) {
        if (Scene* s = gameObject().scene()) list = &s->roots();
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>* list = parent_ ? &parent_->children_ : nullptr;
    if (!list) {
        if (Scene* s = gameObject().scene()) list = &s->roots_;
    }
    if (!list) return;
    // The index counts after removal: in A, B, C, moving A to 1 gives B, A, C. Clamping lets any
    // large index mean last.
    std::erase(*list, this);
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Walks one level per name; an empty path gives the transform itself. Among siblings of the same
// name only the first is followed, so with two children "Arm", "Arm/Hand" finds nothing if just
// the second has a Hand.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

void Transform::DetachChildren() {
    // A copy, because SetParent removes each child from children_ during the loop.
    std::vector<Transform*> kids = children_;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

void Transform::Translate(const Vector3& v, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

void Transform::Rotate(const Vector3& eulers, Space space) {
    Quaternion q = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
    else
        SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // The offset from the point is turned and added back: around (1, 0, 0) by 180 degrees about y,
    // (3, 0, 0) lands at (-1, 0, 0).
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - position();
    // Nearer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}
