#pragma once
// Position, rotation and scale of a node relative to its parent. Every node has exactly one
// transform (its first component); the hierarchy itself lives on the nodes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tb {

class Transform : public Declared<Transform> {
public:
    static constexpr const char* TypeName = "Transform";
    static void Declare(TypeBuilder<Transform>& t);

    [[nodiscard]] Vector3 localPosition() const noexcept { return localPosition_; }
    void SetLocalPosition(Vector3 p) noexcept { localPosition_ = p; Changed(); }
    [[nodiscard]] Quaternion localRotation() const noexcept { return localRotation_; }
    void SetLocalRotation(Quaternion q) noexcept { localRotation_ = Quaternion::Normalize(q); Changed(); }
    [[nodiscard]] Vector3 localScale() const noexcept { return localScale_; }
    void SetLocalScale(Vector3 s) noexcept { localScale_ = s; Changed(); }
    [[nodiscard]] Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    [[nodiscard]] Vector3 position() const;
    void SetPosition(Vector3 world);
    [[nodiscard]] Quaternion rotation() const;
    void SetRotation(Quaternion world);
    [[nodiscard]] Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // Scale of the world matrix along the local axes (exact without skew).
    [[nodiscard]] Vector3 lossyScale() const;

    [[nodiscard]] Matrix4x4 localMatrix() const { return Matrix4x4::TRS(localPosition_, localRotation_, localScale_); }
    [[nodiscard]] Matrix4x4 localToWorldMatrix() const;
    [[nodiscard]] Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    [[nodiscard]] Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
    [[nodiscard]] Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
    [[nodiscard]] Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }

    [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::forward(); }
    [[nodiscard]] Vector3 up() const { return rotation() * Vector3::up(); }
    [[nodiscard]] Vector3 right() const { return rotation() * Vector3::right(); }
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());
    void Translate(Vector3 delta) { SetLocalPosition(localPosition_ + delta); }
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }

    // Hierarchy, forwarded to the node for callers written against transforms.
    [[nodiscard]] Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] int childCount() const;
    [[nodiscard]] Transform* GetChild(int index) const;
    [[nodiscard]] Transform* Find(std::string_view path) const;

    // Copies the local values of another transform (used when a node's transform is replaced).
    virtual void CopyLocalFrom(const Transform& other);

protected:
    // Hook for subclasses that cache derived data (interface layout).
    virtual void OnTransformChanged() {}

private:
    void Changed() { OnTransformChanged(); }
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
};

} // namespace tb
