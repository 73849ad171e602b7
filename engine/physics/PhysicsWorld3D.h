#pragma once
// The current engine's Bullet collision world (internal to engine/physics).
#include "engine/physics/Physics.h"

#include <btBulletCollisionCommon.h>

#include <map>
#include <memory>
#include <vector>

namespace tb {

class PhysicsWorld3D {
public:
    // The world of the current engine; made (and hooked into its fixed step) on first
    // use with `create`. Null without an engine, or when none exists and !create.
    [[nodiscard]] static std::shared_ptr<PhysicsWorld3D> Current(bool create);

    PhysicsWorld3D();
    ~PhysicsWorld3D();

    void Add(Collider& c);
    // Ends the collider's pairs (exit calls to both sides' live listeners) and takes it out.
    void Remove(Collider& c);
    void Step();

    [[nodiscard]] std::size_t size() const noexcept { return colliders_.size(); }
    [[nodiscard]] btCollisionWorld& world() noexcept { return world_; }
    // The farthest a ray from `origin` can meet anything, plus a margin.
    [[nodiscard]] float Reach(Vector3 origin);
    void SyncAll();

private:
    struct Pair {
        Handle<Collider> a, b;
    };
    struct Event {
        bool enter;
        Handle<Collider> a, b;
    };
    void Sync(Collider& c);
    void Insert(Collider& c);
    static void Deliver(const std::vector<Event>& events);

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::vector<Collider*> colliders_;
    std::map<std::uint64_t, Pair> pairs_; // ordered: exits are reported in a stable order
};

} // namespace tb
