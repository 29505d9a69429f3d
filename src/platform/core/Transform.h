#pragma once
// Position, rotation and scale of a game object, relative to its parent. World values are cached
// and recomputed on demand; any change marks the subtree dirty and raises hasChanged on it
// (the physics layer clears hasChanged on the bodies it syncs). A subtree that is still wholly
// marked from an earlier change (nothing in it read its world pose or had hasChanged cleared since)
// is not walked again: an animated skeleton moved by its root and then bone by bone marks each
// bone once, not once for every transform above it.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

class Scene;

enum class Space { World, Self };

class Transform : public Component {
    GP_OBJECT(Transform, Component)
public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& r);
    void SetLocalScale(const Vector3& s);
    // Both at once; a pose equal to the one held changes nothing (hasChanged stays as it is).
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& r);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }  // degrees, 0..360
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }
    void SetUp(const Vector3& u) { SetRotation(Quaternion::FromToRotation(Vector3::up(), u)); }

    const Matrix4x4& localToWorldMatrix() const;
    const Matrix4x4& worldToLocalMatrix() const;

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    // A direct child by name, or a path of names below this transform ("Arm/Hand").
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& v, Space space = Space::Self);
    void Rotate(const Vector3& eulers, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }

    // Raised by any change of this transform or of one above it; cleared by whoever consumes it.
    // Reads and writes as a bool.
    class ChangedFlag {
    public:
        explicit ChangedFlag(Transform& owner) : owner_(&owner) {}
        ChangedFlag(const ChangedFlag&) = delete;
        ChangedFlag& operator=(const ChangedFlag& other) { return *this = static_cast<bool>(other); }
        ChangedFlag& operator=(bool value);
        operator bool() const { return value_; }

    private:
        friend class Transform;
        Transform* owner_;
        bool value_ = true;
    };
    ChangedFlag hasChanged{*this};

    // For the scene loader, before any lifecycle call: links under a parent, keeping the local
    // values, without the pose and activity work of SetParent (false when that would make a cycle).
    // The linked transforms stay in their scene's roots until FinishLinking drops them in one pass.
    bool LinkForLoading(Transform& parent);
    static void FinishLinking(Scene& scene);

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    // This transform and its ancestors are no longer wholly marked.
    void Unmark();
    void UpdateWorld() const;
    void DetachFromParent();

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable bool dirty_ = true;
    // Set by MarkDirty: this transform and every one below it are dirty with hasChanged raised.
    // Whatever ends that for one of them (a world pose computed, hasChanged cleared) ends it for
    // the ancestors too, so a marked transform never has an unmarked descendant.
    mutable bool marked_ = false;
    mutable bool inverseDirty_ = true;
    mutable Matrix4x4 localToWorld_;
    mutable Matrix4x4 worldToLocal_;
    mutable Quaternion worldRotation_;
};
