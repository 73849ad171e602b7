/*
 * Derives world-space values on demand by walking up the node's parents, as only the local
 * position, rotation and scale are stored. World setters convert into the parent's space and hand
 * over to the local setters, which normalise rotations and fire the change hook. Without a node or
 * a parent, local values count as world values. Hierarchy calls go to the node and translate its
 * nodes back to transforms.
 */
#include "engine/core/Transform.h"

#include "engine/core/Node.h"

namespace tb {

// localEulerAngles and localRotation both write the same stored quaternion, so the one set last
// wins.
void Transform::Declare(TypeBuilder<Transform>& t) {
    t.Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
    t.Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
    t.Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation);
    t.Property("localScale", &Transform::localScale, &Transform::SetLocalScale);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = localMatrix();
    // Parents multiply from the left, so a point passes through this node's matrix first and the
    // root's last.
    for (Node* p = node() ? node()->parent() : nullptr; p != nullptr; p = p->parent())
        m = p->transform().localMatrix() * m;
    return m;
}

Vector3 Transform::position() const {
    Node* p = node() ? node()->parent() : nullptr;
    // The local position is already in the parent's space, so this node's own rotation and scale
    // play no part.
    return p ? p->transform().localToWorldMatrix().MultiplyPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    Node* p = node() ? node()->parent() : nullptr;
    SetLocalPosition(p ? p->transform().worldToLocalMatrix().MultiplyPoint(world) : world);
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (Node* p = node() ? node()->parent() : nullptr; p != nullptr; p = p->parent())
        q = p->transform().localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    Node* p = node() ? node()->parent() : nullptr;
    // World is parent * local, hence local is inverse(parent) * world.
    SetLocalRotation(p ? Quaternion::Inverse(p->transform().rotation()) * world : world);
}

Vector3 Transform::lossyScale() const {
    Matrix4x4 m = localToWorldMatrix();
    Quaternion inv = Quaternion::Inverse(rotation());
    // Undo the world rotation and read the diagonal.
    Vector3 x = inv * m.MultiplyVector({1, 0, 0}), y = inv * m.MultiplyVector({0, 1, 0}),
            z = inv * m.MultiplyVector({0, 0, 1});
    return {x.x, y.y, z.z};
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 dir = worldTarget - position();
    // A target at this position gives no direction to face, so the rotation stays as it is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::parent() const {
    Node* p = node() ? node()->parent() : nullptr;
    return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (node() == nullptr) return;
    node()->SetParent(parent ? parent->node() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return node() ? node()->childCount() : 0; }

Transform* Transform::GetChild(int index) const {
    Node* child = node() ? node()->GetChild(index) : nullptr;
    return child ? &child->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    Node* found = node() ? node()->Find(path) : nullptr;
    return found ? &found->transform() : nullptr;
}

// Writes the fields directly so that the change hook fires once, with all three values in place.
void Transform::CopyLocalFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
    Changed();
}

} // namespace tb
