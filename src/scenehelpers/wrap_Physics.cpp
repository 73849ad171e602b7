// The engine's physics and timeline player for scripts: colliders and bodies (their
// declared fields read and write as fields), rays and hit records, 2D contact records,
// layer names, and the PlayableDirector with its track bindings.
#include "src/lua/Bind.h"

#include "engine/core/Node.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/timeline/Timeline.h"

namespace tb {
namespace lua {
// `Physics.Raycast(ray)` gives the hit record as a second result.
template <>
struct IsOutValue<RaycastHit> : std::true_type {};
} // namespace lua

namespace {

int GetMask(lua_State* L) {
    // LayerMask.GetMask("NPC", "Staff") or LayerMask.GetMask({"NPC", "Staff"})
    std::vector<std::string> names;
    const int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        if (lua_istable(L, i)) {
            for (const auto& s : lua::Stack<std::vector<std::string>>::Check(L, i)) names.push_back(s);
        } else names.push_back(lua::Stack<std::string>::Check(L, i));
    }
    return lua::Stack<int>::Push(L, LayerMask::GetMask(names));
}

bool Raycast(const Ray& ray, RaycastHit& hit, std::optional<float> distance, std::optional<int> mask) {
    return Physics::Raycast(ray, hit, distance.value_or(Physics::kInfinity), mask.value_or(~0));
}
bool RaycastFrom(const Vector3& origin, const Vector3& direction, RaycastHit& hit, std::optional<float> distance,
                 std::optional<int> mask) {
    return Physics::Raycast(Ray(origin, direction), hit, distance.value_or(Physics::kInfinity), mask.value_or(~0));
}
std::vector<RaycastHit> RaycastAll(const Ray& ray, std::optional<float> distance, std::optional<int> mask) {
    return Physics::RaycastAll(ray, distance.value_or(Physics::kInfinity), mask.value_or(~0));
}

Transform* TransformOf(Node* n) { return n ? &n->transform() : nullptr; }

void BindPhysics(lua::Binder& b) {
    b.Class<LayerMask>("LayerMask")
        .Static<&LayerMask::NameToLayer>("NameToLayer")
        .Static<&LayerMask::LayerToName>("LayerToName")
        .StaticRaw<&GetMask>("GetMask")
        .Static<&LayerMask::SetLayerName>("SetLayerName");

    b.Class<Ray>("Ray")
        .Value()
        .Factory<[](const Vector3& o, const Vector3& d) { return Ray(o, d); }>()
        .Property<[](const Ray& r) { return r.origin; }, [](Ray& r, Vector3 v) { r.origin = v; }>("origin")
        .Property<[](const Ray& r) { return r.direction; }, [](Ray& r, Vector3 v) { r.direction = v.normalized(); }>(
            "direction")
        .Method<&Ray::GetPoint>("GetPoint");
    b.Class<RaycastHit>("RaycastHit")
        .Value()
        .Factory<[] { return RaycastHit{}; }>()
        .Field<&RaycastHit::point>("point")
        .Field<&RaycastHit::normal>("normal")
        .Field<&RaycastHit::distance>("distance")
        .Property<&RaycastHit::GetCollider>("collider")
        .Property<&RaycastHit::GetNode>("gameObject")
        .Property<&RaycastHit::GetNode>("node")
        .Property<[](const RaycastHit& h) { return TransformOf(h.GetNode()); }>("transform");
    b.Class<Physics>("Physics")
        .Static<&Raycast, &RaycastFrom>("Raycast")
        .Static<&RaycastAll>("RaycastAll");

    b.Class<Rigidbody>("Rigidbody").Base<Component>();
    b.Class<Collider>("Collider")
        .Base<Component>()
        .Property<&Collider::attachedRigidbody>("attachedRigidbody")
        .Property<[](const Collider& c) { return c.node(); }>("gameObject")
        .Method<[](const Collider& c, const Ray& ray, RaycastHit& hit, float maxDistance) {
            return c.Raycast(ray, hit, maxDistance);
        }>("Raycast")
        .Property<&Collider::boundsCenter>("boundsCenter")
        .Property<&Collider::boundsSize>("boundsSize");
    b.Class<BoxCollider>("BoxCollider").Base<Collider>();
    b.Class<SphereCollider>("SphereCollider").Base<Collider>();
    b.Class<CapsuleCollider>("CapsuleCollider").Base<Collider>();
    b.Class<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Method<[](MeshCollider& c, std::vector<Vector3> vertices, std::vector<int> triangles) {
            c.SetMesh(std::move(vertices), std::move(triangles));
        }>("SetMesh");

    b.Class<ContactPoint2D>("ContactPoint2D")
        .Value()
        .Field<&ContactPoint2D::point>("point")
        .Field<&ContactPoint2D::normal>("normal")
        .Field<&ContactPoint2D::separation>("separation");
    b.Class<Collision2D>("Collision2D")
        .Value()
        .Property<[](const Collision2D& c) { return c.collider.get(); }>("collider")
        .Property<[](const Collision2D& c) { return c.otherCollider.get(); }>("otherCollider")
        .Property<[](const Collision2D& c) { return c.rigidbody.get(); }>("rigidbody")
        .Property<[](const Collision2D& c) { return c.otherRigidbody.get(); }>("otherRigidbody")
        .Property<&Collision2D::gameObject>("gameObject")
        .Property<[](const Collision2D& c) { return TransformOf(c.gameObject()); }>("transform")
        .Field<&Collision2D::relativeVelocity>("relativeVelocity")
        .Field<&Collision2D::contacts>("contacts")
        .Property<&Collision2D::contactCount>("contactCount")
        .Method<[](const Collision2D& c, int i) {
            if (i < 0 || i >= c.contactCount()) throw std::out_of_range("GetContact: index out of range");
            return c.contacts[std::size_t(i)];
        }>("GetContact");
    b.Class<Rigidbody2D>("Rigidbody2D")
        .Base<Component>()
        .Property<&Rigidbody2D::position>("position")
        .Method<&Rigidbody2D::AddForce>("AddForce")
        .Enum<RigidbodyType2D>("RigidbodyType2D", {{"Dynamic", RigidbodyType2D::Dynamic},
                                                   {"Kinematic", RigidbodyType2D::Kinematic},
                                                   {"Static", RigidbodyType2D::Static}});
    b.Class<Collider2D>("Collider2D")
        .Base<Component>()
        .Property<&Collider2D::attachedRigidbody>("attachedRigidbody")
        .Property<[](const Collider2D& c) { return c.node(); }>("gameObject")
        .Method<&Collider2D::OverlapPoint>("OverlapPoint");
    b.Class<BoxCollider2D>("BoxCollider2D").Base<Collider2D>();
    b.Class<CircleCollider2D>("CircleCollider2D").Base<Collider2D>();
    b.Class<PolygonCollider2D>("PolygonCollider2D").Base<Collider2D>();
    b.Class<EdgeCollider2D>("EdgeCollider2D").Base<Collider2D>();
    b.Class<Physics2D>("Physics2D")
        .StaticProperty<&Physics2D::gravity, &Physics2D::SetGravity>("gravity")
        .Static<[](const Vector2& p, std::optional<int> mask) { return Physics2D::OverlapPoint(p, mask.value_or(~0)); }>(
            "OverlapPoint");
}

void BindTimeline(lua::Binder& b) {
    b.Class<TrackAsset>("TrackAsset")
        .Property<[](const TrackAsset& t) { return t.name; }>("name")
        .Property<[](const TrackAsset& t) { return std::string(t.outputTargetType()); }>("outputTargetType")
        .Property<[](const TrackAsset& t) { return int(t.clips.size()); }>("clipCount");
    b.Class<PlayableBinding>("PlayableBinding")
        .Value()
        .ReadOnlyField<&PlayableBinding::streamName>("streamName")
        .ReadOnlyField<&PlayableBinding::sourceObject>("sourceObject")
        .ReadOnlyField<&PlayableBinding::outputTargetType>("outputTargetType");
    b.Class<PlayableDirector>("PlayableDirector")
        .Base<Component>()
        .Property<&PlayableDirector::state>("state")
        .Method<&PlayableDirector::Play>("Play")
        .Method<&PlayableDirector::Pause>("Pause")
        .Method<&PlayableDirector::Stop>("Stop")
        .Method<&PlayableDirector::Evaluate>("Evaluate")
        .Method<[](PlayableDirector& d, TrackAsset* track, Object* target) {
            if (!track) throw std::invalid_argument("SetGenericBinding needs a track");
            d.SetGenericBinding(*track, target);
        }>("SetGenericBinding")
        .Method<[](const PlayableDirector& d, TrackAsset* track) { return track ? d.GetGenericBinding(*track) : nullptr; }>(
            "GetGenericBinding")
        .Enum<PlayState>("PlayState", {{"Paused", PlayState::Paused}, {"Playing", PlayState::Playing}})
        .Enum<DirectorWrapMode>("DirectorWrapMode", {{"Hold", DirectorWrapMode::Hold},
                                                     {"Loop", DirectorWrapMode::Loop},
                                                     {"None", DirectorWrapMode::None}});
}

} // namespace

void RegisterPhysicsBindings() {
    lua::AddBinding("Physics", &BindPhysics);
    lua::AddBinding("PlayableDirector", &BindTimeline);
}

} // namespace tb
