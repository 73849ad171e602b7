#pragma once
// 3D colliders and queries on Bullet's collision world (no dynamics): box, sphere,
// capsule and triangle-mesh colliders on nodes, trigger volumes, and ray casts with
// a distance and a layer mask.
//
// The world belongs to the current engine and steps after the components' FixedUpdate:
// colliders take their node's world pose, then every trigger pair (a trigger and a
// collider, one of them under a Rigidbody, kinematic or not) that started or stopped
// overlapping calls OnTriggerEnter / OnTriggerExit on the live components of both nodes
// that implement TriggerListener. Disabling or destroying a collider ends its pairs at
// once, with exit calls to the other side.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <memory>
#include <vector>

class btCollisionObject;
class btCollisionShape;

namespace tb {

class Mesh;
class Collider;
class PhysicsWorld3D;

// Implemented by components that want trigger calls (alongside their component base).
class TriggerListener {
public:
    virtual void OnTriggerEnter(Collider& other) = 0;
    virtual void OnTriggerExit(Collider& other) = 0;

protected:
    ~TriggerListener() = default;
};

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1}; // kept unit length
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    [[nodiscard]] Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// What a ray hit; all zero (and no collider) when it hit nothing.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Handle<Collider> collider;
    [[nodiscard]] Collider* GetCollider() const noexcept { return collider.get(); }
    [[nodiscard]] Node* GetNode() const noexcept;
};

// Marks the colliders of its node and of the nodes below it as moving: they are synced
// every fixed step and take part in trigger pairs. There are no forces here.
class Rigidbody : public Declared<Rigidbody> {
public:
    static constexpr const char* TypeName = "Rigidbody";
    static void Declare(TypeBuilder<Rigidbody>& t);
    bool isKinematic = false;
    bool useGravity = true; // kept for templates; nothing falls
};

class Collider : public Declared<Collider> {
public:
    static constexpr const char* TypeName = "Collider";
    static void Declare(TypeBuilder<Collider>& t);
    Collider();
    ~Collider() override;

    [[nodiscard]] bool isTrigger() const noexcept { return isTrigger_; }
    void SetIsTrigger(bool v);
    [[nodiscard]] Rigidbody* attachedRigidbody() const;
    // World-space bounds (centre and size) as of the last sync.
    [[nodiscard]] Vector3 boundsCenter() const;
    [[nodiscard]] Vector3 boundsSize() const;
    // This collider alone, ignoring layers; false when the ray misses within maxDistance.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    friend class PhysicsWorld3D;
    // The shape in the node's local space, scale applied; null when the collider has none.
    [[nodiscard]] virtual std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const = 0;
    [[nodiscard]] virtual Vector3 shapeCenter() const = 0;
    // The shape's parameters: a change (to a field, from anywhere) rebuilds it at the next sync.
    using Params = std::array<float, 8>;
    [[nodiscard]] virtual Params params() const { return {}; }
    void ShapeChanged() noexcept { shapeDirty_ = true; }

private:
    std::unique_ptr<btCollisionObject> object_;
    std::unique_ptr<btCollisionShape> shape_;
    std::weak_ptr<PhysicsWorld3D> world_;
    Vector3 builtScale_;
    Params builtParams_{};
    bool isTrigger_ = false;
    bool shapeDirty_ = true;
    bool moving_ = false;
};

class BoxCollider : public Declared<BoxCollider, Collider> {
public:
    static constexpr const char* TypeName = "BoxCollider";
    static void Declare(TypeBuilder<BoxCollider>& t);
    Vector3 center;
    Vector3 size{1, 1, 1};

protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;
    Vector3 shapeCenter() const override { return center; }
    Params params() const override { return {center.x, center.y, center.z, size.x, size.y, size.z}; }
};

class SphereCollider : public Declared<SphereCollider, Collider> {
public:
    static constexpr const char* TypeName = "SphereCollider";
    static void Declare(TypeBuilder<SphereCollider>& t);
    Vector3 center;
    float radius = 0.5f;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;
    Vector3 shapeCenter() const override { return center; }
    Params params() const override { return {center.x, center.y, center.z, radius}; }
};

class CapsuleCollider : public Declared<CapsuleCollider, Collider> {
public:
    static constexpr const char* TypeName = "CapsuleCollider";
    static void Declare(TypeBuilder<CapsuleCollider>& t);
    Vector3 center;
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // the axis it lies along: 0 x, 1 y, 2 z

protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;
    Vector3 shapeCenter() const override { return center; }
    Params params() const override { return {center.x, center.y, center.z, radius, height, float(direction)}; }
};

// A static triangle mesh: vertices in the node's local space, three indices a triangle.
class MeshCollider : public Declared<MeshCollider, Collider> {
public:
    static constexpr const char* TypeName = "MeshCollider";
    static void Declare(TypeBuilder<MeshCollider>& t);
    [[nodiscard]] const std::vector<Vector3>& vertices() const noexcept { return vertices_; }
    [[nodiscard]] const std::vector<int>& triangles() const noexcept { return triangles_; }
    // Throws std::invalid_argument for an index out of range or a count not a multiple of 3.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    // A renderer's mesh: its positions and the triangles of every sub-mesh (copied).
    void SetMesh(const Mesh& mesh);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) const override;
    Vector3 shapeCenter() const override { return {}; }

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
};

class Physics {
public:
    // The nearest collider along the ray within maxDistance (a hit at exactly that
    // distance counts) whose node's layer is in layerMask. Triggers are hit too.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = ~0);
    // Every such collider, nearest first.
    [[nodiscard]] static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                                            int layerMask = ~0);
    // Colliders of the current engine's world (tests, benchmarks).
    [[nodiscard]] static std::size_t colliderCount();
    // Syncs every collider and reports trigger pairs now (the fixed step does this).
    static void SyncAndStep();
    static constexpr float kInfinity = 1e30f;
};

} // namespace tb
