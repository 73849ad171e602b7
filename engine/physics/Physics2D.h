#pragma once
// 2D bodies and colliders on Box2D, stepped on the engine's fixed step after the
// components' FixedUpdate. Dynamic bodies move their nodes (x, y and the z angle);
// a node moved by other code moves its body or collider with it at the next step.
//
// After each step, contacts that began or ended call, on the live components of each
// collider's node that implement ContactListener2D, OnCollisionEnter2D / Exit2D with a
// Collision2D record, or, when either collider is a trigger, OnTriggerEnter2D / Exit2D
// with the other collider. Disabling or destroying a collider ends its contacts at once,
// with exit calls. As in Box2D, contacts need a dynamic body on one side.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <memory>
#include <vector>

class b2Body;
class b2Fixture;

namespace tb {

class Collider2D;
class Rigidbody2D;
class PhysicsWorld2D;

struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;      // from the other collider towards this one
    float separation = 0; // negative while they overlap
};

// A contact as one collider sees it: `collider` is the other one, `otherCollider` this one.
struct Collision2D {
    Handle<Collider2D> collider;
    Handle<Collider2D> otherCollider;
    Handle<Rigidbody2D> rigidbody;
    Handle<Rigidbody2D> otherRigidbody;
    Vector2 relativeVelocity;      // the other's velocity minus this one's at the contact
    std::vector<ContactPoint2D> contacts; // empty for an ending contact
    [[nodiscard]] Node* gameObject() const;
    [[nodiscard]] int contactCount() const noexcept { return int(contacts.size()); }
};

// Implemented by components that want contact calls (alongside their component base).
class ContactListener2D {
public:
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

protected:
    ~ContactListener2D() = default;
};

enum class RigidbodyType2D : int { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody2D : public Declared<Rigidbody2D> {
public:
    static constexpr const char* TypeName = "Rigidbody2D";
    static void Declare(TypeBuilder<Rigidbody2D>& t);
    ~Rigidbody2D() override;

    [[nodiscard]] RigidbodyType2D bodyType() const noexcept { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    [[nodiscard]] Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    [[nodiscard]] float angularVelocity() const; // degrees per second
    void SetAngularVelocity(float degrees);
    [[nodiscard]] Vector2 position() const;
    void AddForce(Vector2 force);

    float gravityScale = 1;
    bool fixedAngle = false;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld2D;
    friend class Collider2D;
    b2Body* body_ = nullptr;
    std::weak_ptr<PhysicsWorld2D> world_;
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    Vector2 velocity_;   // kept while the body does not exist
    float angularVelocity_ = 0;
    Vector3 writtenPosition_; // the pose last written to the node, to see outside moves
    Quaternion writtenRotation_;
};

class Collider2D : public Declared<Collider2D> {
public:
    static constexpr const char* TypeName = "Collider2D";
    static void Declare(TypeBuilder<Collider2D>& t);
    ~Collider2D() override;

    [[nodiscard]] bool isTrigger() const noexcept { return isTrigger_; }
    void SetIsTrigger(bool v);
    [[nodiscard]] Vector2 offset() const noexcept { return offset_; }
    void SetOffset(Vector2 v);
    [[nodiscard]] Rigidbody2D* attachedRigidbody() const noexcept { return body_ ? bodyOwner_.get() : nullptr; }
    // Whether the world point lies inside this collider.
    [[nodiscard]] bool OverlapPoint(Vector2 point) const;

    float density = 1;
    float friction = 0.4f;
    float bounciness = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    friend class PhysicsWorld2D;
    // The shape in the node's space, offset and scale applied: polygon corners, a circle's
    // centre (and its radius), or a chain's points.
    struct Outline {
        enum class Kind { Circle, Polygon, Chain } kind = Kind::Polygon;
        std::vector<Vector2> points;
        float radius = 0;
    };
    [[nodiscard]] virtual Outline BuildOutline(Vector2 scale) const = 0;
    // The shape's plain parameters: a change (from anywhere) rebuilds it at the next step.
    using Params = std::array<float, 8>;
    [[nodiscard]] virtual Params params() const { return {}; }
    void ShapeChanged() noexcept { dirty_ = true; }

private:
    std::weak_ptr<PhysicsWorld2D> world_;
    std::vector<b2Fixture*> fixtures_;
    b2Body* body_ = nullptr;     // the attached body's, or a static body of its own
    bool ownBody_ = false;
    Handle<Rigidbody2D> bodyOwner_;
    Vector2 builtScale_;
    Params builtParams_{};
    Vector3 writtenPosition_;
    Quaternion writtenRotation_;
    Vector2 offset_;
    bool isTrigger_ = false;
    bool dirty_ = true;
};

class BoxCollider2D : public Declared<BoxCollider2D, Collider2D> {
public:
    static constexpr const char* TypeName = "BoxCollider2D";
    static void Declare(TypeBuilder<BoxCollider2D>& t);
    Vector2 size{1, 1};

protected:
    Outline BuildOutline(Vector2 scale) const override;
    Params params() const override { return {density, friction, bounciness, size.x, size.y}; }
};

class CircleCollider2D : public Declared<CircleCollider2D, Collider2D> {
public:
    static constexpr const char* TypeName = "CircleCollider2D";
    static void Declare(TypeBuilder<CircleCollider2D>& t);
    float radius = 0.5f;

protected:
    Outline BuildOutline(Vector2 scale) const override;
    Params params() const override { return {density, friction, bounciness, radius}; }
};

// A collider outlined by a list of points in the node's space.
class PointsCollider2D : public Declared<PointsCollider2D, Collider2D> {
public:
    static constexpr const char* TypeName = "PointsCollider2D";
    static void Declare(TypeBuilder<PointsCollider2D>& t);
    [[nodiscard]] const std::vector<Vector2>& points() const noexcept { return points_; }
    // Throws std::invalid_argument for too few or too many points.
    void SetPoints(std::vector<Vector2> points);

protected:
    PointsCollider2D(Outline::Kind kind, std::size_t minPoints, std::size_t maxPoints, std::vector<Vector2> points)
        : kind_(kind), minPoints_(minPoints), maxPoints_(maxPoints), points_(std::move(points)) {}
    Outline BuildOutline(Vector2 scale) const override;
    Params params() const override { return {density, friction, bounciness}; }

private:
    Outline::Kind kind_;
    std::size_t minPoints_, maxPoints_;
    std::vector<Vector2> points_;
};

// A convex polygon of 3 to 8 corners (Box2D's limit): the convex hull of the points.
class PolygonCollider2D : public Declared<PolygonCollider2D, PointsCollider2D> {
public:
    static constexpr const char* TypeName = "PolygonCollider2D";
    PolygonCollider2D();
};

// An open chain of segments through 2 or more points.
class EdgeCollider2D : public Declared<EdgeCollider2D, PointsCollider2D> {
public:
    static constexpr const char* TypeName = "EdgeCollider2D";
    EdgeCollider2D();
};

class Physics2D {
public:
    [[nodiscard]] static Vector2 gravity();
    static void SetGravity(Vector2 g);
    // The first collider (in no particular order) containing the point, in the mask.
    [[nodiscard]] static Collider2D* OverlapPoint(Vector2 point, int layerMask = ~0);
    // Steps the current engine's world by one fixed step now (the fixed step does this).
    static void Step();
    [[nodiscard]] static std::size_t bodyCount();
};

} // namespace tb
