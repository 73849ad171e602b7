/*
 * Runs trigger overlaps and ray queries on Bullet's collision world, with no forces or contact
 * response. An enabled collider joins the world, and each fixed step copies node poses into Bullet
 * objects, rebuilds shapes whose inputs changed, detects contacts and compares the touching pairs
 * with the previous step's to send enter and exit calls. Queries read the same objects without
 * syncing them first, so they see poses as of the last sync. A Rigidbody serves only as a mark
 * that the colliders under it move.
 */
#include "engine/physics/Physics.h"

#include "engine/bundle/Mesh.h"
#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/loop/EngineService.h"
#include "engine/physics/PhysicsWorld3D.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tb {
namespace {

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 Tb(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }

// Collision filter groups: colliders under a Rigidbody move, the others are static.
constexpr int kMovingGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;

// Gives the same key whichever collider comes first: ids 7 and 3 in either order put 3 in the high
// half and 7 in the low half. Step relies on this to match a pair from one step to the next.
std::uint64_t PairKey(const Collider& a, const Collider& b) {
    auto x = std::uint32_t(a.GetInstanceID()), y = std::uint32_t(b.GetInstanceID());
    if (x > y) std::swap(x, y);
    return (std::uint64_t(x) << 32) | y;
}

bool IsTrigger(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Only pairs that can report: a trigger with anything, one of them moving.
struct TriggerPairFilter final : btOverlapFilterCallback {
    // Once installed, this replaces Bullet's own group and mask test, so it has to turn away
    // static pairs itself. Two solid moving colliders are refused too, since no trigger event
    // could come of them.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const bool moving = (p0->m_collisionFilterGroup & kMovingGroup) || (p1->m_collisionFilterGroup & kMovingGroup);
        if (!moving) return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return IsTrigger(a) || IsTrigger(b);
    }
};

struct Pose {
    btTransform transform;
    Vector3 scale;
};

// The centre goes through the whole node transform, but the Bullet transform carries only rotation
// and translation. The scale is returned apart because BuildShape bakes it into the shape.
Pose PoseOf(const Transform& t, Vector3 center) {
    const Quaternion q = t.rotation();
    btTransform bt(btQuaternion(q.x, q.y, q.z, q.w), Bt(t.TransformPoint(center)));
    return {bt, t.lossyScale()};
}

// The tolerance keeps rounding noise in a computed world scale from forcing a shape rebuild.
bool SameScale(Vector3 a, Vector3 b) {
    return Approximately(a.x, b.x, 1e-6f) && Approximately(a.y, b.y, 1e-6f) && Approximately(a.z, b.z, 1e-6f);
}

// The user index holds the node's layer, written by Sync. With mask 36 (bits 2 and 5), layer 5
// gives 36 >> 5 = 1 and passes; layer 4 gives 2, whose low bit is 0. The range test keeps the
// shift defined.
bool LayerIn(const btCollisionObject* o, int mask) {
    const int layer = o->getUserIndex();
    return layer >= 0 && layer < 32 && ((std::uint32_t(mask) >> layer) & 1u) != 0;
}

// Rays meet hits within a hair past their length, so a hit at exactly maxDistance counts.
constexpr float kRaySlack = 1e-3f;

struct ClosestInMask final : btCollisionWorld::ClosestRayResultCallback {
    ClosestInMask(const btVector3& from, const btVector3& to, int m) : ClosestRayResultCallback(from, to), mask(m) {}
    // Overrides the base group test, so layers alone decide what the ray can hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return LayerIn(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
    }
    int mask;
};

struct AllInMask final : btCollisionWorld::AllHitsRayResultCallback {
    AllInMask(const btVector3& from, const btVector3& to, int m) : AllHitsRayResultCallback(from, to), mask(m) {}
    // Same layer rule as ClosestInMask, but this base records each hit instead of shortening the
    // ray to the nearest.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return LayerIn(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
    }
    int mask;
};

Collider* ColliderOf(const btCollisionObject* o) { return static_cast<Collider*>(o->getUserPointer()); }

RaycastHit MakeHit(const Ray& ray, const btVector3& point, const btVector3& normal, const btCollisionObject* o) {
    RaycastHit hit;
    hit.point = Tb(point);
    hit.normal = Tb(normal).normalized();
    hit.distance = (hit.point - ray.origin).magnitude();
    hit.collider = ColliderOf(o);
    return hit;
}

// A triangle mesh shape that owns its vertex and index copies (the first base is built first).
struct MeshArrays {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
    // Members are filled in declaration order, so the Bullet array takes its pointers after both
    // vectors have their final storage; it copies nothing. Twelve scalars and six indices describe
    // four vertices and two triangles.
    MeshArrays(std::vector<btScalar> v, std::vector<int> i)
        : vertices(std::move(v)), indices(std::move(i)),
          array(int(indices.size() / 3), indices.data(), int(3 * sizeof(int)), int(vertices.size() / 3),
                vertices.data(), int(3 * sizeof(btScalar))) {}
};
class OwnedMeshShape final : private MeshArrays, public btBvhTriangleMeshShape {
public:
    // Bullet builds its bounding tree from the array inside this constructor, so MeshArrays must
    // be the earlier base. Destruction runs the other way, and the shape goes before the data it
    // points to.
    OwnedMeshShape(std::vector<btScalar> v, std::vector<int> i)
        : MeshArrays(std::move(v), std::move(i)), btBvhTriangleMeshShape(&array, true) {}
};

} // namespace

// ---- world --------------------------------------------------------------------------------

std::shared_ptr<PhysicsWorld3D> PhysicsWorld3D::Current(bool create) {
    // Collider::OnEnable passes create as true; the queries pass false and must handle null.
    static detail::EngineService<PhysicsWorld3D> current;
    return current.Get(create, FramePhase::FixedUpdate, -50, [](PhysicsWorld3D& w) { w.Step(); });
}

PhysicsWorld3D::PhysicsWorld3D() : filter_(std::make_unique<TriggerPairFilter>()) {
    world_.getPairCache()->setOverlapFilterCallback(filter_.get());
    // With this off, Bullet's detection pass skips the bounds of sleeping objects, so Sync has to
    // refresh a static collider's bounds itself.
    world_.setForceUpdateAllAabbs(false);
}

PhysicsWorld3D::~PhysicsWorld3D() {
    // Colliders that outlive the world keep their objects; take them out first.
    for (Collider* c : colliders_)
        if (c->object_ && c->object_->getBroadphaseHandle()) world_.removeCollisionObject(c->object_.get());
}

// The dirty mark matters when a collider is enabled again: its object and parameters may be
// unchanged, and Sync would then find nothing to rebuild and leave it out of the world.
void PhysicsWorld3D::Add(Collider& c) {
    colliders_.push_back(&c);
    c.shapeDirty_ = true;
    Sync(c);
}

// Expects the shape, transform and layer to be set and the object to be out of the world. The
// flags go in first because TriggerPairFilter reads them as pairs form. Moving objects are kept
// awake since Bullet skips a pair whose two sides are both inactive.
void PhysicsWorld3D::Insert(Collider& c) {
    btCollisionObject& o = *c.object_;
    const bool moving = c.attachedRigidbody() != nullptr;
    // Both bits are cleared first, so a changed collider drops its old role. A static trigger ends
    // with both set, a moving trigger with no-contact-response alone.
    int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!moving) flags |= btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    // Static objects sleep: their bounds are refreshed only when they move.
    o.forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world_.addCollisionObject(&o, moving ? kMovingGroup : kStaticGroup,
                              moving ? btBroadphaseProxy::AllFilter : btBroadphaseProxy::AllFilter ^ kStaticGroup);
    c.moving_ = moving;
}

// Brings one Bullet object in line with its node. A change of shape, trigger flag, scale or moving
// state takes the object out and puts it back, because pairs are filtered when they form and would
// keep the old verdict. A mere move updates the object in place.
void PhysicsWorld3D::Sync(Collider& c) {
    const Pose pose = PoseOf(c.transform(), c.shapeCenter());
    const bool moving = c.attachedRigidbody() != nullptr;
    const bool inWorld = c.object_ && c.object_->getBroadphaseHandle() != nullptr;
    const Collider::Params params = c.params();
    if (c.shapeDirty_ || params != c.builtParams_ || !SameScale(pose.scale, c.builtScale_) ||
        (inWorld && moving != c.moving_)) {
        // Removal comes while the old shape, which the object still points to, exists; the next
        // assignment replaces it.
        if (inWorld) world_.removeCollisionObject(c.object_.get());
        c.shape_ = c.BuildShape(pose.scale);
        c.builtScale_ = pose.scale;
        c.builtParams_ = params;
        c.shapeDirty_ = false;
        // A mesh without triangles has no shape: the collider stays listed but out of the world
        // until a later change causes another build.
        if (!c.shape_) return;
        if (!c.object_) {
            // Made once and reused across rebuilds. The user pointer is how ColliderOf gets from a
            // Bullet result back to the component.
            c.object_ = std::make_unique<btCollisionObject>();
            c.object_->setUserPointer(&c);
        }
        c.object_->setCollisionShape(c.shape_.get());
        c.object_->setWorldTransform(pose.transform);
        c.object_->setUserIndex(c.node()->layer());
        Insert(c);
        return;
    }
    if (!inWorld) return;
    btCollisionObject& o = *c.object_;
    // Layers matter to ray queries, not to the pair filter, so a new layer needs no reinsertion.
    o.setUserIndex(c.node()->layer());
    const btTransform& old = o.getWorldTransform();
    if (old.getOrigin() == pose.transform.getOrigin() && old.getBasis() == pose.transform.getBasis()) return;
    o.setWorldTransform(pose.transform);
    // Moving objects stay awake and get fresh bounds in the detection pass; a sleeping static one
    // needs it here, or rays and overlaps would look for it in its old place.
    if (!c.moving_) world_.updateSingleAabb(&o);
}

void PhysicsWorld3D::SyncAll() {
    for (std::size_t i = 0; i < colliders_.size(); ++i) Sync(*colliders_[i]);
}

// Each dropped pair yields an exit now, since later steps no longer know the pair and could not
// report it. Delivery comes last, so a listener that removes more colliders finds pairs_ already
// consistent.
void PhysicsWorld3D::Remove(Collider& c) {
    std::erase(colliders_, &c);
    if (c.object_ && c.object_->getBroadphaseHandle()) world_.removeCollisionObject(c.object_.get());
    std::vector<Event> exits;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.a.get() == &c || it->second.b.get() == &c) {
            exits.push_back({false, it->second.a, it->second.b});
            it = pairs_.erase(it);
        } else ++it;
    }
    Deliver(exits);
}

// Compares this step's touching pairs with the last step's. If A-B and B-C touched before, and B-C
// and C-D touch now, A-B gets an exit, C-D an enter and B-C nothing. Exits are sent before enters.
void PhysicsWorld3D::Step() {
    SyncAll();
    world_.performDiscreteCollisionDetection();
    std::map<std::uint64_t, Pair> now;
    const int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        bool touching = false;
        // Bullet also keeps contact points for shapes that are close but apart, with a positive
        // distance: a gap of 0.01 does not count as touching, exactly 0 does.
        for (int p = 0; p < m->getNumContacts() && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= 0;
        if (!touching) continue;
        Collider* a = ColliderOf(m->getBody0());
        Collider* b = ColliderOf(m->getBody1());
        if (a == nullptr || b == nullptr) continue;
        if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
        // Two colliders joined by several manifolds are stored once, as emplace ignores a key
        // already present.
        now.emplace(PairKey(*a, *b), Pair{a, b});
    }
    std::vector<Event> events;
    for (const auto& [key, pair] : pairs_)
        if (!now.contains(key)) events.push_back({false, pair.a, pair.b});
    for (const auto& [key, pair] : now)
        if (!pairs_.contains(key)) events.push_back({true, pair.a, pair.b});
    // Stored before delivery, because a listener may disable a collider, which calls Remove and
    // edits pairs_.
    pairs_ = std::move(now);
    Deliver(events);
}

void PhysicsWorld3D::Deliver(const std::vector<Event>& events) {
    auto notify = [](Collider* self, Collider* other, bool enter) {
        // A node going inactive hears nothing more, whatever its components' order.
        if (self == nullptr || other == nullptr || !self->node()->activeInHierarchy()) return;
        // A copy: a listener may add or remove components.
        std::vector<Handle<Component>> targets;
        for (const auto& comp : self->node()->components()) targets.emplace_back(comp.get());
        for (const auto& h : targets) {
            Component* comp = h.get();
            // Casting a null component gives null, so one that went away after the copy was made
            // is skipped before it is used.
            auto* listener = dynamic_cast<TriggerListener*>(comp);
            if (listener == nullptr || !comp->isActiveAndEnabled()) continue;
            try {
                if (enter) listener->OnTriggerEnter(*other);
                else listener->OnTriggerExit(*other);
            } catch (const std::exception& e) {
                // Logged rather than passed on, so one failing listener does not keep the event
                // from the others.
                Log::Exception(std::string(enter ? "OnTriggerEnter" : "OnTriggerExit") + " of " + comp->GetType().name() +
                               ": " + e.what());
            }
        }
    };
    for (const Event& e : events) {
        notify(e.a.get(), e.b.get(), e.enter);
        // The handles are read again for the second side, since the first side's listeners may
        // have destroyed either collider.
        notify(e.b.get(), e.a.get(), e.enter);
    }
}

// Returns the distance to the farthest corner of the broadphase bounds, plus one, which turns an
// unlimited ray into a finite one. For bounds from (0,0,0) to (3,4,0) and an origin at zero, that
// is 5 + 1 = 6.
float PhysicsWorld3D::Reach(Vector3 origin) {
    btVector3 lo, hi;
    broadphase_.getBroadphaseAabb(lo, hi);
    float far = 0;
    // Bits 1, 2 and 4 of the counter pick the high side on x, y and z: corner 5 is high x, low y,
    // high z.
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 p{float(corner & 1 ? hi.x() : lo.x()), float(corner & 2 ? hi.y() : lo.y()),
                  float(corner & 4 ? hi.z() : lo.z())};
        far = std::max(far, (p - origin).magnitude());
    }
    return far + 1;
}

// ---- components -----------------------------------------------------------------------------

Node* RaycastHit::GetNode() const noexcept {
    Collider* c = collider.get();
    return c ? c->node() : nullptr;
}

void Rigidbody::Declare(TypeBuilder<Rigidbody>& t) {
    t.Field("isKinematic", &Rigidbody::isKinematic).Doc("Kept for templates; kinematic or not, its colliders move and trigger alike");
    t.Field("useGravity", &Rigidbody::useGravity).Doc("Kept for templates; nothing falls (no forces in 3D)");
}

void Collider::Declare(TypeBuilder<Collider>& t) {
    t.Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger).Doc("A trigger volume: overlaps call OnTriggerEnter / OnTriggerExit on both nodes");
}

Collider::Collider() = default;

Collider::~Collider() {
    // A collider that outlives the world finds the weak pointer empty and skips this; otherwise
    // the world would be left pointing at a freed object.
    if (auto w = world_.lock(); w && object_ && object_->getBroadphaseHandle()) w->world().removeCollisionObject(object_.get());
}

void Collider::SetIsTrigger(bool v) {
    if (v == isTrigger_) return;
    isTrigger_ = v;
    // The flag decides which pairs form, so the object must be reinserted; the dirty mark makes
    // the next Sync do that.
    shapeDirty_ = true;
}

// Searched afresh on each call, so moving the node under or out of a Rigidbody shows at the next
// Sync as a changed moving state.
Rigidbody* Collider::attachedRigidbody() const { return node() ? node()->GetComponentInParent<Rigidbody>() : nullptr; }

void Collider::OnEnable() {
    world_ = PhysicsWorld3D::Current(true);
    if (auto w = world_.lock()) w->Add(*this);
}

// Object and shape stay with the collider, so its bounds and its own Raycast go on answering from
// the last synced pose.
void Collider::OnDisable() {
    if (auto w = world_.lock()) w->Remove(*this);
}

Vector3 Collider::boundsCenter() const {
    if (!object_ || !shape_) return transform().position();
    btVector3 lo, hi;
    shape_->getAabb(object_->getWorldTransform(), lo, hi);
    return Tb((lo + hi) * 0.5f);
}

// Measured along the world axes, so it grows with rotation: a unit cube turned 45 degrees about y
// is about 1.41 wide in x and z.
Vector3 Collider::boundsSize() const {
    if (!object_ || !shape_) return {};
    btVector3 lo, hi;
    shape_->getAabb(object_->getWorldTransform(), lo, hi);
    return Tb(hi - lo);
}

// Tests this collider alone, with no layer mask and no need for a world. On a miss `hit` keeps its
// old contents, unlike in Physics::Raycast.
bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // Written as a negated comparison so that a NaN distance is refused along with negative ones.
    if (!object_ || !shape_ || !(maxDistance >= 0)) return false;
    // The cap keeps the ray's end finite when maxDistance is infinite.
    const float length = std::min(maxDistance, 1e6f) + kRaySlack;
    const btVector3 from = Bt(ray.origin), to = Bt(ray.GetPoint(length));
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                                    object_.get(), shape_.get(), object_->getWorldTransform(), cb);
    if (!cb.hasHit()) return false;
    RaycastHit h = MakeHit(ray, cb.m_hitPointWorld, cb.m_hitNormalWorld, object_.get());
    if (h.distance > maxDistance + kRaySlack) return false;
    hit = h;
    return true;
}

void BoxCollider::Declare(TypeBuilder<BoxCollider>& t) {
    t.Field("center", &BoxCollider::center).Doc("Centre of the box in the node's local space");
    t.Field("size", &BoxCollider::size).Doc("Edge lengths in the node's local space (its scale applies)");
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(Vector3 s) const {
    // Mirrored scales and negative sizes count by magnitude: size (1,2,1) under scale (2,-1,1)
    // gives half extents (1,1,0.5).
    const Vector3 half{std::fabs(size.x * s.x) / 2, std::fabs(size.y * s.y) / 2, std::fabs(size.z * s.z) / 2};
    auto shape = std::make_unique<btBoxShape>(Bt(half));
    // Thin boxes: a margin larger than the box would round it off.
    shape->setMargin(std::min({0.04f, half.x, half.y, half.z}));
    return shape;
}

void SphereCollider::Declare(TypeBuilder<SphereCollider>& t) {
    t.Field("center", &SphereCollider::center).Doc("Centre of the sphere in the node's local space");
    t.Field("radius", &SphereCollider::radius).Doc("Radius, scaled by the node's largest scale axis");
}

// A Bullet sphere cannot become an ellipsoid, so one factor serves all axes: radius 0.5 under
// scale (1,-3,2) becomes 1.5.
std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(Vector3 s) const {
    const float k = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return std::make_unique<btSphereShape>(std::fabs(radius) * k);
}

void CapsuleCollider::Declare(TypeBuilder<CapsuleCollider>& t) {
    t.Field("center", &CapsuleCollider::center).Doc("Centre of the capsule in the node's local space");
    t.Field("radius", &CapsuleCollider::radius).Doc("Radius of its body and end caps");
    t.Field("height", &CapsuleCollider::height).Doc("Length end to end, caps included");
    t.Field("direction", &CapsuleCollider::direction).Doc("Axis it lies along: 0 x, 1 y, 2 z (any other value y)");
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(Vector3 s) const {
    const float a[3] = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    const int d = direction == 0 || direction == 2 ? direction : 1;
    // The two axes across the capsule set its thickness, the larger one winning: for direction 1
    // these are z and x.
    const float r = std::fabs(radius) * std::max(a[(d + 1) % 3], a[(d + 2) % 3]);
    // Bullet wants the length between the cap centres, so both caps come off. Radius 0.5 and
    // height 2 along y, under scale (1,2,3), give r = 1.5 and body = 4 - 3 = 1. A height shorter
    // than the caps leaves a sphere.
    const float body = std::max(0.0f, std::fabs(height) * a[d] - 2 * r);
    if (d == 0) return std::make_unique<btCapsuleShapeX>(r, body);
    if (d == 2) return std::make_unique<btCapsuleShapeZ>(r, body);
    return std::make_unique<btCapsuleShape>(r, body);
}

void MeshCollider::Declare(TypeBuilder<MeshCollider>& t) {
    // New vertices are checked against the triangles already held, so a shorter list can be
    // refused; on a collider without triangles any list passes.
    t.Property("vertices", &MeshCollider::vertices, [](MeshCollider& c, std::vector<Vector3> v) { c.SetMesh(std::move(v), c.triangles_); })
        .Doc("Mesh corners in the node's local space; set these before the triangles");
    t.Property("triangles", &MeshCollider::triangles, [](MeshCollider& c, std::vector<int> i) {
        // Templates set the vertices first; a bad index list is refused whole.
        c.SetMesh(c.vertices_, std::move(i));
    }).Doc("Three vertex indices a triangle; a list with a bad index is refused whole");
}

// Checks everything before assigning, so a throw leaves the previous mesh in place. With four
// vertices, indices 0 to 3 are accepted.
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument("MeshCollider: the triangle list needs three indices per triangle");
    for (int i : triangles)
        if (i < 0 || std::size_t(i) >= vertices.size())
            throw std::invalid_argument("MeshCollider: triangle index " + std::to_string(i) + " is out of range");
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
}

// Joins the triangles of all submeshes into one list without offsetting them, as their indices all
// refer to the mesh's one vertex list.
void MeshCollider::SetMesh(const Mesh& mesh) {
    std::vector<int> triangles;
    for (int sub = 0; sub < mesh.subMeshCount(); ++sub)
        for (std::uint32_t i : mesh.GetTriangles(sub)) triangles.push_back(int(i));
    SetMesh(mesh.vertices(), std::move(triangles));
}

// Bakes the scale into a copy of the vertices, which the shape owns along with its copy of the
// indices, so later edits to the collider do not reach a shape already in use.
std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(Vector3 s) const {
    if (triangles_.empty()) return nullptr;
    std::vector<btScalar> v;
    v.reserve(vertices_.size() * 3);
    for (const Vector3& p : vertices_) {
        v.push_back(p.x * s.x);
        v.push_back(p.y * s.y);
        v.push_back(p.z * s.z);
    }
    return std::make_unique<OwnedMeshShape>(std::move(v), triangles_);
}

// ---- queries -----------------------------------------------------------------------------

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    // Cleared up front, so a miss for whatever reason leaves no stale collider or point behind.
    hit = {};
    auto world = PhysicsWorld3D::Current(false);
    if (!world || !(maxDistance >= 0)) return false;
    // Reach bounds an infinite maxDistance, while a shorter one is kept as given.
    const float length = std::min(maxDistance, world->Reach(ray.origin)) + kRaySlack;
    const btVector3 from = Bt(ray.origin), to = Bt(ray.GetPoint(length));
    ClosestInMask cb(from, to, layerMask);
    world->world().rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    RaycastHit h = MakeHit(ray, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_collisionObject);
    // The distance is measured again from the hit point, and this holds it to the caller's limit.
    if (h.distance > maxDistance + kRaySlack) return false;
    hit = h;
    return true;
}

// Returns hits nearest first; Bullet reports them in no useful order. A mesh collider can appear
// more than once, as each triangle crossed is a hit of its own.
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    auto world = PhysicsWorld3D::Current(false);
    if (!world || !(maxDistance >= 0)) return hits;
    const float length = std::min(maxDistance, world->Reach(ray.origin)) + kRaySlack;
    const btVector3 from = Bt(ray.origin), to = Bt(ray.GetPoint(length));
    AllInMask cb(from, to, layerMask);
    world->world().rayTest(from, to, cb);
    for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
        RaycastHit h = MakeHit(ray, cb.m_hitPointWorld[i], cb.m_hitNormalWorld[i], cb.m_collisionObjects[i]);
        if (h.distance <= maxDistance + kRaySlack) hits.push_back(h);
    }
    std::ranges::sort(hits, {}, &RaycastHit::distance);
    return hits;
}

std::size_t Physics::colliderCount() {
    auto world = PhysicsWorld3D::Current(false);
    return world ? world->size() : 0;
}

// Lets a caller bring poses up to date between fixed steps, for example before a raycast. It is a
// full step, so listeners get their enter and exit calls during it.
void Physics::SyncAndStep() {
    if (auto world = PhysicsWorld3D::Current(false)) world->Step();
}

} // namespace tb
