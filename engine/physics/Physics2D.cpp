/*
 * Mirrors enabled Rigidbody2D and Collider2D components into a Box2D world and copies the results
 * back to their nodes. A component registers in OnEnable and leaves in OnDisable or its
 * destructor; it holds the world weakly, while the world keeps raw pointers to it, so leaving in
 * time is required. A step pushes moved nodes and changed shapes into Box2D, advances it, writes
 * the poses of awake bodies back and then reports contacts. Box2D's contact callbacks just queue
 * events; Flush delivers them once the world is unlocked, so that listeners can enable or disable
 * components.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/loop/EngineService.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tb {

namespace {

// Held outside the world so that it can be set before one exists; a new world takes it in its
// constructor.
Vector2 g_gravity{0, -9.81f};

b2Vec2 B2(Vector2 v) { return {v.x, v.y}; }
Vector2 Tb(const b2Vec2& v) { return {v.x, v.y}; }

// A node's pose as a 2D body sees it: x, y and the angle about z (radians).
struct Pose2D {
    Vector2 position;
    float angle = 0;
};

// The tilt about x and y is dropped, and the z angle is turned from degrees into the radians Box2D
// works in.
Pose2D PoseOf(const Transform& t) {
    const Vector3 p = t.position();
    return {{p.x, p.y}, t.rotation().eulerAngles().z * kDeg2Rad};
}

// Counter-clockwise for a positive angle in radians: (1, 0) turned by pi/2 gives (0, 1).
Vector2 Rotate(Vector2 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Reads back the collider pointer that Build stores in each fixture's user data. The const_cast is
// there because Box2D's GetUserData is not a const method.
Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// Twice the signed area of a polygon.
float Area2(const std::vector<Vector2>& p) {
    // Positive for counter-clockwise corners, negative for clockwise ones: a unit square gives 2
    // or -2. The modulo joins the last corner to the first.
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a;
}

} // namespace

class PhysicsWorld2D final : public b2ContactListener {
public:
    // With create false the result can be null, and the queries then answer as for an empty world
    // rather than make one.
    static std::shared_ptr<PhysicsWorld2D> Current(bool create);

    PhysicsWorld2D() : world_(B2(g_gravity)) { world_.SetContactListener(this); }
    // pending_ is declared after world_ and so destroyed before it; detaching first keeps Gather
    // from being called once the queue is gone.
    ~PhysicsWorld2D() override { world_.SetContactListener(nullptr); }

    b2World& world() noexcept { return world_; }

    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void Step(float dt);
    // Delivers the contact calls gathered so far.
    void Flush();
    [[nodiscard]] std::size_t bodyCount() const noexcept { return bodies_.size(); }
    [[nodiscard]] const std::vector<Collider2D*>& colliders() const noexcept { return colliders_; }

    // Box2D calls these two in the middle of its step, while the world is locked and bodies or
    // fixtures cannot be created or destroyed, and also from DestroyFixture. They therefore queue
    // and never call listeners themselves.
    void BeginContact(b2Contact* contact) override { Gather(contact, true); }
    void EndContact(b2Contact* contact) override { Gather(contact, false); }

private:
    // One queued contact change, seen from fixture A. It holds handles rather than pointers
    // because a listener run earlier in the same batch can destroy either collider; Flush tests
    // them before use.
    struct Event {
        bool enter;
        bool trigger;
        Handle<Collider2D> a, b;
        Handle<Rigidbody2D> ra, rb;
        std::vector<ContactPoint2D> points; // as A sees them
        Vector2 relativeVelocity;           // B's minus A's
    };
    void Gather(b2Contact* contact, bool enter);
    void SyncBody(Rigidbody2D& rb);
    void SyncCollider(Collider2D& c);
    void Build(Collider2D& c);
    void DestroyFixtures(Collider2D& c);

    b2World world_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<Event> pending_;
};

std::shared_ptr<PhysicsWorld2D> PhysicsWorld2D::Current(bool create) {
    static detail::EngineService<PhysicsWorld2D> current;
    return current.Get(create, FramePhase::FixedUpdate, -60, [](PhysicsWorld2D& w) { w.Step(Time::fixedDeltaTime()); });
}

void PhysicsWorld2D::AddBody(Rigidbody2D& rb) {
    bodies_.push_back(&rb);
    const Pose2D pose = PoseOf(rb.transform());
    b2BodyDef def;
    def.type = rb.bodyType_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
               : rb.bodyType_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                            : b2_staticBody;
    def.position = B2(pose.position);
    def.angle = pose.angle;
    // Velocities set, or saved by RemoveBody, while no body existed take effect here, so a body
    // that is disabled and enabled again moves on as before.
    def.linearVelocity = B2(rb.velocity_);
    def.angularVelocity = rb.angularVelocity_ * kDeg2Rad;
    def.gravityScale = rb.gravityScale;
    def.fixedRotation = rb.fixedAngle;
    rb.body_ = world_.CreateBody(&def);
    // The body was just created at the node's pose, so recording that pose keeps the next SyncBody
    // from taking it for an outside move.
    rb.writtenPosition_ = rb.transform().position();
    rb.writtenRotation_ = rb.transform().rotation();
    // Colliders below it now belong to this body.
    for (Collider2D* c : colliders_)
        if (c->node()->GetComponentInParent<Rigidbody2D>() == &rb) Build(*c);
    // Rebuilding the colliders may have ended contacts. The calls wait until the loop over
    // colliders_ is done, since a listener can change that list.
    Flush();
}

// Saves the motion, takes the colliders off the body, destroys it, then rebuilds those colliders
// elsewhere. They stay registered: losing the body does not disable them.
void PhysicsWorld2D::RemoveBody(Rigidbody2D& rb) {
    std::erase(bodies_, &rb);
    // A body that was never added, or was already removed, has nothing to take down.
    if (rb.body_ == nullptr) return;
    rb.velocity_ = Tb(rb.body_->GetLinearVelocity());
    rb.angularVelocity_ = rb.body_->GetAngularVelocity() * kRad2Deg;
    std::vector<Collider2D*> moved;
    for (Collider2D* c : colliders_)
        if (c->body_ == rb.body_) {
            // This has to come before DestroyBody, which frees the body's fixtures itself and
            // would leave the collider with dangling pointers in fixtures_ and body_.
            DestroyFixtures(*c);
            moved.push_back(c);
        }
    world_.DestroyBody(rb.body_);
    // Must be null before the rebuilds below: Build attaches a collider to any parent Rigidbody2D
    // whose body_ is set, and would use the destroyed body.
    rb.body_ = nullptr;
    for (Collider2D* c : moved) Build(*c); // onto a body further up, or their own static one
    Flush();
}

void PhysicsWorld2D::AddCollider(Collider2D& c) {
    colliders_.push_back(&c);
    Build(c);
    Flush();
}

void PhysicsWorld2D::RemoveCollider(Collider2D& c) {
    std::erase(colliders_, &c);
    DestroyFixtures(c);
    Flush();
}

void PhysicsWorld2D::DestroyFixtures(Collider2D& c) {
    // Box2D reports every touching contact of a destroyed fixture as ended.
    if (c.body_ != nullptr) {
        for (b2Fixture* f : c.fixtures_) c.body_->DestroyFixture(f);
        // A body shared with a Rigidbody2D is left alone; the static one Build made for this
        // collider goes with it.
        if (c.ownBody_) world_.DestroyBody(c.body_);
    }
    // Cleared after the fixtures are destroyed, not before: DestroyFixture calls EndContact, and
    // Gather then still reads the attached Rigidbody2D through body_ and bodyOwner_.
    c.fixtures_.clear();
    c.body_ = nullptr;
    c.ownBody_ = false;
    c.bodyOwner_ = nullptr;
}

// Makes the collider's fixtures from scratch: drops the old ones, picks the body to sit on, and
// converts the outline to that body's space. A collider with an unusable outline still gets its
// body_, just no fixtures.
void PhysicsWorld2D::Build(Collider2D& c) {
    DestroyFixtures(c);
    const Transform& t = c.transform();
    const Vector3 s3 = t.lossyScale();
    const Vector2 scale{s3.x, s3.y};
    // The scale, parameters and pose noted here are what SyncCollider compares with later to see
    // whether anything has changed.
    c.builtScale_ = scale;
    c.builtParams_ = c.params();
    c.dirty_ = false;
    c.writtenPosition_ = t.position();
    c.writtenRotation_ = t.rotation();
    const Pose2D nodePose = PoseOf(t);

    Rigidbody2D* rb = c.node()->GetComponentInParent<Rigidbody2D>();
    Pose2D bodyPose = nodePose;
    // A parent Rigidbody2D that has no body yet counts as none, and the collider gets a static
    // body of its own; AddBody rebuilds it when the parent's body appears.
    if (rb != nullptr && rb->body_ != nullptr) {
        c.body_ = rb->body_;
        c.bodyOwner_ = rb;
        bodyPose = {Tb(rb->body_->GetPosition()), rb->body_->GetAngle()};
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = B2(nodePose.position);
        def.angle = nodePose.angle;
        c.body_ = world_.CreateBody(&def);
        c.ownBody_ = true;
    }
    // The outline in the node's space, then in the body's.
    auto toBody = [&](Vector2 p) {
        // Goes from node to world to body. With the node at (3, 0) unturned and the body at (1, 0)
        // turned 90 degrees, the point (1, 0) is (4, 0) in the world, (3, 0) from the body, and
        // (0, -3) in the body's axes. On a body of its own both poses are equal and the point
        // comes back unchanged, up to rounding.
        return B2(Rotate(nodePose.position + Rotate(p, nodePose.angle) - bodyPose.position, -bodyPose.angle));
    };
    const Collider2D::Outline outline = c.BuildOutline(scale);
    b2FixtureDef def;
    // Box2D copies these values when a fixture is created. Later changes to density, friction or
    // bounciness reach it through the rebuild, as the colliders here list them in params().
    def.density = c.density;
    def.friction = c.friction;
    def.restitution = c.bounciness;
    def.isSensor = c.isTrigger_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    auto add = [&](const b2Shape& shape) {
        // CreateFixture clones the shape, so it may point at a local of the caller.
        def.shape = &shape;
        c.fixtures_.push_back(c.body_->CreateFixture(&def));
    };
    switch (outline.kind) {
    case Collider2D::Outline::Kind::Circle: {
        // Written as a negated "greater than" so that a NaN radius is left out too, along with
        // zero and tiny ones.
        if (!(outline.radius > b2_linearSlop)) break;
        b2CircleShape circle;
        circle.m_p = toBody(outline.points.at(0));
        circle.m_radius = outline.radius;
        add(circle);
        break;
    }
    case Collider2D::Outline::Kind::Polygon: {
        // The corners are kept twice, for Box2D and for Area2. Area2 gives twice the area, so with
        // Box2D's default slop of 0.005 the limit is 0.0001: a square of side 0.007 (0.000098) is
        // dropped, one of side 0.008 (0.000128) is kept. Taking the absolute value accepts both
        // windings, since a negative scale on one axis reverses the order.
        std::vector<b2Vec2> pts;
        std::vector<Vector2> local;
        for (Vector2 p : outline.points) {
            pts.push_back(toBody(p));
            local.push_back(Tb(pts.back()));
        }
        // Box2D cannot take a flat or tiny outline: such a collider touches nothing.
        if (pts.size() < 3 || pts.size() > b2_maxPolygonVertices || std::fabs(Area2(local)) < 4 * b2_linearSlop * b2_linearSlop) {
            Log::Warning("2D collider on " + c.node()->name() + " has no usable outline; it touches nothing");
            break;
        }
        b2PolygonShape polygon;
        polygon.Set(pts.data(), int(pts.size())); // the convex hull of the points
        add(polygon);
        break;
    }
    case Collider2D::Outline::Kind::Chain:
        // Each pair of neighbouring points becomes a separate edge fixture. Writing i + 1 < size,
        // not i < size - 1, avoids unsigned wrap-around on an empty list.
        for (std::size_t i = 0; i + 1 < outline.points.size(); ++i) {
            const b2Vec2 a = toBody(outline.points[i]), b = toBody(outline.points[i + 1]);
            // Points that nearly coincide make no edge, as it would have no usable direction:
            // (0,0), (1,0), (1,0), (2,0) gives two edges, not three.
            if (b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop) continue;
            b2EdgeShape edge;
            edge.SetTwoSided(a, b);
            add(edge);
        }
        break;
    }
}

// Moves the body when other code, or a moved parent, has changed the node's world pose since it
// was last recorded. Otherwise the simulation's own pose stands.
void PhysicsWorld2D::SyncBody(Rigidbody2D& rb) {
    const Transform& t = rb.transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    if (p == rb.writtenPosition_ && q == rb.writtenRotation_) return;
    const Pose2D pose = PoseOf(t);
    rb.body_->SetTransform(B2(pose.position), pose.angle);
    // SetTransform does not wake a sleeping body, which would then hang at its new place without
    // falling.
    rb.body_->SetAwake(true);
    rb.writtenPosition_ = p;
    rb.writtenRotation_ = q;
}

// Brings one collider up to date before a step: a changed shape, scale or owner means a rebuild,
// while a lone collider that merely moved has its static body moved.
void PhysicsWorld2D::SyncCollider(Collider2D& c) {
    const Transform& t = c.transform();
    const Vector3 s = t.lossyScale();
    Rigidbody2D* owner = c.bodyOwner_.get();
    Rigidbody2D* wanted = c.node()->GetComponentInParent<Rigidbody2D>();
    // Matches Build, which records no owner for a Rigidbody2D without a body. Without this line
    // owner and wanted would differ at every step, and the collider would be rebuilt each time.
    if (wanted != nullptr && wanted->body_ == nullptr) wanted = nullptr;
    // Scale is compared with a small tolerance because lossyScale is a computed value and may
    // carry rounding; the parameters are plain copies and are compared exactly.
    if (c.dirty_ || owner != wanted || c.params() != c.builtParams_ || !Approximately(s.x, c.builtScale_.x, 1e-6f) ||
        !Approximately(s.y, c.builtScale_.y, 1e-6f)) {
        Build(c);
        return;
    }
    if (!c.ownBody_) {
        // Under a body: a collider moved on its own rebuilds its outline in the body.
        if (owner != nullptr && owner->node() != c.node() &&
            (t.position() != c.writtenPosition_ || t.rotation() != c.writtenRotation_))
            Build(c);
        return;
    }
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    if (p == c.writtenPosition_ && q == c.writtenRotation_) return;
    const Pose2D pose = PoseOf(t);
    // Moving the body keeps its fixtures, so contacts that still touch go on instead of ending and
    // beginning again as they would after a rebuild.
    c.body_->SetTransform(B2(pose.position), pose.angle);
    c.writtenPosition_ = p;
    c.writtenRotation_ = q;
}

// Bodies are synced before colliders because Build places a collider's outline relative to its
// body's current pose.
void PhysicsWorld2D::Step(float dt) {
    for (std::size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i]);
    for (std::size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
    Flush(); // rebuilt colliders may have ended contacts
    // 8 velocity and 3 position iterations of Box2D's solver; more are stiffer and slower.
    // Contacts that begin or end in here land in pending_.
    world_.Step(dt, 8, 3);
    // No listener runs before the Flush below, so bodies_ cannot be changed by one during this
    // loop.
    for (Rigidbody2D* rb : bodies_) {
        if (rb->bodyType_ == RigidbodyType2D::Static || !rb->body_->IsAwake()) continue;
        Transform& t = rb->transform();
        const Vector3 old = t.position();
        // The node keeps its own z, which Box2D does not know, but the rotation is replaced whole:
        // any tilt about x or y is lost.
        t.SetPosition({rb->body_->GetPosition().x, rb->body_->GetPosition().y, old.z});
        t.SetRotation(Quaternion::Euler(0, 0, rb->body_->GetAngle() * kRad2Deg));
        // Read back from the node instead of reusing the values just set: the transform may round
        // them, and SyncBody's exact comparison would take the difference for an outside move.
        rb->writtenPosition_ = t.position();
        rb->writtenRotation_ = t.rotation();
    }
    Flush();
}

void PhysicsWorld2D::Gather(b2Contact* contact, bool enter) {
    const b2Fixture* fa = contact->GetFixtureA();
    const b2Fixture* fb = contact->GetFixtureB();
    Event e;
    e.enter = enter;
    e.trigger = fa->IsSensor() || fb->IsSensor();
    e.a = ColliderOf(fa);
    e.b = ColliderOf(fb);
    // Looked up now because DestroyFixtures clears the link to the body right after the contact
    // ends, before the event is delivered.
    if (Collider2D* a = e.a.get()) e.ra = a->attachedRigidbody();
    if (Collider2D* b = e.b.get()) e.rb = b->attachedRigidbody();
    if (enter && !e.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        const int n = contact->GetManifold()->pointCount;
        for (int i = 0; i < n; ++i) {
            // Box2D's normal points from A to B; A's record points away from B.
            e.points.push_back({Tb(wm.points[i]), Tb(-wm.normal), wm.separations[i]});
        }
        // Velocities are taken at the first contact point so that spin counts too; with no point,
        // A's centre of mass stands in. If A falls at (0, -5) onto a resting B, this stores (0,
        // 5), which A's listeners get as it is and B's get as (0, -5).
        const b2Vec2 at = n > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
        e.relativeVelocity = Tb(fb->GetBody()->GetLinearVelocityFromWorldPoint(at) -
                                fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
    }
    pending_.push_back(std::move(e));
}

// Delivers the queue in order, each event to A's node and then to B's. The queue is swapped out
// first because listeners can end contacts themselves, which appends to pending_ and may call
// Flush again from inside this loop.
void PhysicsWorld2D::Flush() {
    if (pending_.empty()) return;
    std::vector<Event> events;
    events.swap(pending_);
    auto notify = [](const Event& e, bool fromA) {
        Collider2D* self = (fromA ? e.a : e.b).get();
        Collider2D* other = (fromA ? e.b : e.a).get();
        // A node going inactive hears nothing more, whatever its components' order.
        if (self == nullptr || other == nullptr || !self->node()->activeInHierarchy()) return;
        Collision2D record;
        if (!e.trigger) {
            record.collider = other;
            record.otherCollider = self;
            record.rigidbody = fromA ? e.rb : e.ra;
            record.otherRigidbody = fromA ? e.ra : e.rb;
            record.relativeVelocity = fromA ? e.relativeVelocity : -e.relativeVelocity;
            // Copied because the normals are turned round for B. With B straight above A, the
            // stored normal is (0, -1) for A, and B's record gets (0, 1).
            record.contacts = e.points;
            if (!fromA)
                for (auto& p : record.contacts) p.normal = -p.normal;
        }
        // A snapshot of handles, since a listener may add or remove components on this node and
        // upset a loop over the live list.
        std::vector<Handle<Component>> targets;
        for (const auto& comp : self->node()->components()) targets.emplace_back(comp.get());
        for (const auto& h : targets) {
            Component* comp = h.get();
            auto* listener = dynamic_cast<ContactListener2D*>(comp);
            // The cast of a null pointer is null, so this also skips components that are gone by
            // now. One disabled by an earlier listener of the same event is passed over as well.
            if (listener == nullptr || !comp->isActiveAndEnabled()) continue;
            // A std::exception from one listener is logged, and the remaining listeners still get
            // their call.
            try {
                if (e.trigger) {
                    if (e.enter) listener->OnTriggerEnter2D(*other);
                    else listener->OnTriggerExit2D(*other);
                } else {
                    if (e.enter) listener->OnCollisionEnter2D(record);
                    else listener->OnCollisionExit2D(record);
                }
            } catch (const std::exception& ex) {
                Log::Exception(std::string("2D contact call of ") + comp->GetType().name() + ": " + ex.what());
            }
        }
    };
    for (const Event& e : events) {
        notify(e, true);
        notify(e, false);
    }
    // Ends the recursion when nothing is left. It matters for changes that queue events without
    // flushing, such as SetBodyType called by a listener.
    Flush(); // calls made by the listeners above
}

// ---- components -----------------------------------------------------------------------------

Node* Collision2D::gameObject() const {
    // The handle is empty once the other collider is gone, so a record kept after the call gives
    // null here.
    Collider2D* c = collider.get();
    return c ? c->node() : nullptr;
}

void Rigidbody2D::Declare(TypeBuilder<Rigidbody2D>& t) {
    t.Property("bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::SetBodyType).Doc("0 dynamic (forces and contacts move it), 1 kinematic (moved by velocity only), 2 static");
    t.Property("velocity", &Rigidbody2D::velocity, &Rigidbody2D::SetVelocity).Doc("Linear velocity in units per second");
    t.Property("angularVelocity", &Rigidbody2D::angularVelocity, &Rigidbody2D::SetAngularVelocity).Doc("Turning speed in degrees per second");
    t.Field("gravityScale", &Rigidbody2D::gravityScale).Doc("Multiple of the world's gravity it feels; 0 floats (taken when it is enabled)");
    t.Field("fixedAngle", &Rigidbody2D::fixedAngle).Doc("Never turns (taken when it is enabled)");
}

Rigidbody2D::~Rigidbody2D() {
    // OnDisable normally got here first and left body_ null, in which case there is nothing to
    // remove. The lock fails when the engine's world has already gone.
    if (auto w = world_.lock(); w && body_) w->RemoveBody(*this);
}

// A bad value throws before anything changes. On a live body SetType drops its contacts; their
// exit events stay queued until the next Flush, in the next step at the latest.
void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (int(type) < 0 || int(type) > 2) throw std::invalid_argument("Rigidbody2D.bodyType must be 0, 1 or 2");
    bodyType_ = type;
    if (body_)
        body_->SetType(type == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                       : type == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                            : b2_staticBody);
}

// While a body exists Box2D holds the true velocity and velocity_ may be out of date; RemoveBody
// copies it back. The angular velocity works the same way, in degrees on this side and radians in
// Box2D.
Vector2 Rigidbody2D::velocity() const { return body_ ? Tb(body_->GetLinearVelocity()) : velocity_; }
void Rigidbody2D::SetVelocity(Vector2 v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(B2(v));
}
float Rigidbody2D::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_; }
void Rigidbody2D::SetAngularVelocity(float degrees) {
    angularVelocity_ = degrees;
    if (body_) body_->SetAngularVelocity(degrees * kDeg2Rad);
}
Vector2 Rigidbody2D::position() const {
    if (body_) return Tb(body_->GetPosition());
    const Vector3 p = transform().position();
    return {p.x, p.y};
}
// Acts during the next step and wakes the body. Without a body the force is lost, not saved for
// later as velocities are.
void Rigidbody2D::AddForce(Vector2 force) {
    if (body_) body_->ApplyForceToCenter(B2(force), true);
}

void Rigidbody2D::OnEnable() {
    world_ = PhysicsWorld2D::Current(true);
    if (auto w = world_.lock()) w->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (auto w = world_.lock()) w->RemoveBody(*this);
}

void Collider2D::Declare(TypeBuilder<Collider2D>& t) {
    t.Property("isTrigger", &Collider2D::isTrigger, &Collider2D::SetIsTrigger).Doc("Passes through others and calls OnTriggerEnter2D / OnTriggerExit2D instead of colliding");
    t.Property("offset", &Collider2D::offset, &Collider2D::SetOffset).Doc("Shift of the shape from the node's origin, in its local space");
    t.Field("density", &Collider2D::density).Doc("Mass per unit of area, giving the body its mass");
    t.Field("friction", &Collider2D::friction).Doc("Surface friction, 0 slides freely (default 0.4)");
    t.Field("bounciness", &Collider2D::bounciness).Doc("Share of speed kept on a bounce: 0 none, 1 all");
}

Collider2D::~Collider2D() {
    // The derived collider is already destroyed at this point, so RemoveCollider must not call
    // BuildOutline or params() on it.
    if (auto w = world_.lock(); w && body_) w->RemoveCollider(*this);
}

void Collider2D::SetIsTrigger(bool v) {
    // Setting the same value again must not cause a rebuild, which would end and restart the
    // collider's contacts.
    if (v == isTrigger_) return;
    isTrigger_ = v;
    ShapeChanged();
}

void Collider2D::SetOffset(Vector2 v) {
    offset_ = v;
    // The offset and the trigger flag are not in params(), so this flag is what makes the next
    // step rebuild the fixtures.
    ShapeChanged();
}

// Tests the fixtures as they were last built or moved, so a node moved since the last step is
// still found at its old place. Edges enclose no area and never contain a point; a disabled
// collider has no fixtures and gives false.
bool Collider2D::OverlapPoint(Vector2 point) const {
    for (const b2Fixture* f : fixtures_)
        if (f->TestPoint(B2(point))) return true;
    return false;
}

void Collider2D::OnEnable() {
    world_ = PhysicsWorld2D::Current(true);
    if (auto w = world_.lock()) w->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (auto w = world_.lock()) w->RemoveCollider(*this);
}

void BoxCollider2D::Declare(TypeBuilder<BoxCollider2D>& t) {
    t.Field("size", &BoxCollider2D::size).Doc("Width and height in the node's local space (its scale applies)");
}

// Absolute values keep the corners counter-clockwise under a negative scale. Size (2, 1), offset
// (1, 0) and scale (3, -1) give a centre of (3, 0) and half sizes 3 and 0.5, so the box spans x
// from 0 to 6 and y from -0.5 to 0.5.
Collider2D::Outline BoxCollider2D::BuildOutline(Vector2 s) const {
    const Vector2 o = Vector2::Scale(offset(), s);
    const float hx = std::fabs(size.x * s.x) / 2, hy = std::fabs(size.y * s.y) / 2;
    return {Outline::Kind::Polygon, {o + Vector2{-hx, -hy}, o + Vector2{hx, -hy}, o + Vector2{hx, hy}, o + Vector2{-hx, hy}}, 0};
}

void CircleCollider2D::Declare(TypeBuilder<CircleCollider2D>& t) {
    t.Field("radius", &CircleCollider2D::radius).Doc("Radius, scaled by the node's larger scale axis");
}

// A circle cannot be stretched, so the larger axis decides: radius 0.5 under scale (2, -3) becomes
// 1.5.
Collider2D::Outline CircleCollider2D::BuildOutline(Vector2 s) const {
    return {Outline::Kind::Circle, {Vector2::Scale(offset(), s)}, std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y))};
}

void PointsCollider2D::Declare(TypeBuilder<PointsCollider2D>& t) {
    t.Summary("A 2D shape outlined by points: the base of the polygon and edge colliders");
    t.Property("points", &PointsCollider2D::points, [](PointsCollider2D& c, std::vector<Vector2> p) { c.SetPoints(std::move(p)); })
        .Doc("Outline points in the node's local space: a polygon takes 3 to 8 (their convex hull), an edge 2 or more");
}

void PointsCollider2D::SetPoints(std::vector<Vector2> points) {
    // Checked before anything is stored, so a rejected list leaves the old outline in place.
    if (points.size() < minPoints_ || points.size() > maxPoints_)
        throw std::invalid_argument(std::string(GetType().name()) + " needs " + std::to_string(minPoints_) + " to " +
                                    std::to_string(maxPoints_) + " points, got " + std::to_string(points.size()));
    points_ = std::move(points);
    ShapeChanged();
}

Collider2D::Outline PointsCollider2D::BuildOutline(Vector2 s) const {
    Outline out{kind_, {}, 0};
    // The offset is added before scaling, so it scales too: point (0.5, 0) with offset (1, 0) and
    // scale (2, 1) lands at (3, 0).
    for (Vector2 p : points_) out.points.push_back(Vector2::Scale(p + offset(), s));
    return out;
}

PolygonCollider2D::PolygonCollider2D()
    : Declared(Outline::Kind::Polygon, 3, b2_maxPolygonVertices,
               {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {}

// The largest std::size_t as maximum means no practical upper limit on the points.
EdgeCollider2D::EdgeCollider2D() : Declared(Outline::Kind::Chain, 2, std::size_t(-1), {{-0.5f, 0}, {0.5f, 0}}) {}

// ---- queries -----------------------------------------------------------------------------

Vector2 Physics2D::gravity() { return g_gravity; }

// Stored for worlds made later and passed to the present one, if any. Box2D does not wake sleeping
// bodies for it, so they stay put until something else does.
void Physics2D::SetGravity(Vector2 g) {
    g_gravity = g;
    if (auto w = PhysicsWorld2D::Current(false)) w->world().SetGravity(B2(g));
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    auto w = PhysicsWorld2D::Current(false);
    if (!w) return nullptr;
    for (Collider2D* c : w->colliders()) {
        const int layer = c->node()->layer();
        // A layer outside 0 to 31 never matches, even with the full mask, and the check keeps the
        // shift within its defined range. Layer 3 with mask 8 passes, since 8 >> 3 is 1.
        if (layer < 0 || layer > 31 || ((std::uint32_t(layerMask) >> layer) & 1u) == 0) continue;
        if (c->OverlapPoint(point)) return c;
    }
    return nullptr;
}

void Physics2D::Step() {
    if (auto w = PhysicsWorld2D::Current(false)) w->Step(Time::fixedDeltaTime());
}

// Counts registered Rigidbody2D components; the static bodies made for colliders without one are
// not included.
std::size_t Physics2D::bodyCount() {
    auto w = PhysicsWorld2D::Current(false);
    return w ? w->bodyCount() : 0;
}

} // namespace tb
