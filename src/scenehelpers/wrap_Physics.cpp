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

// Works on the raw Lua stack because the number and kind of arguments vary. Names and tables may
// be mixed: ("NPC", {"Staff", "Renter"}) collects three names in that order. A call without
// arguments passes an empty list on.
int GetMask(lua_State* L) {
    // LayerMask.GetMask("NPC", "Staff") or LayerMask.GetMask({"NPC", "Staff"})
    std::vector<std::string> names;
    // Lua numbers arguments from 1, so the loop below includes n itself.
    const int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        if (lua_istable(L, i)) {
            for (const auto& s : lua::Stack<std::vector<std::string>>::Check(L, i)) names.push_back(s);
        } else names.push_back(lua::Stack<std::string>::Check(L, i));
    }
    // The names are resolved in one call, and the number pushed is the script's result. It is a
    // mask for the ray and overlap queries, not a layer number.
    return lua::Stack<int>::Push(L, LayerMask::GetMask(names));
}

// The hit parameter is an out value, so scripts leave it out of the call and receive it after the
// bool. A missing distance means no limit, and a missing mask becomes ~0, which has every bit set
// and so admits every layer. The mask holds one bit per layer: passing 5 (binary 101) selects
// layers 0 and 2, not layer 5.
bool Raycast(const Ray& ray, RaycastHit& hit, std::optional<float> distance, std::optional<int> mask) {
    return Physics::Raycast(ray, hit, distance.value_or(Physics::kInfinity), mask.value_or(~0));
}
// Building a Ray normalises the direction, so distance counts world units and not multiples of the
// vector's length: direction (0, 0, 10) with distance 5 reaches 5 units, not 50.
bool RaycastFrom(const Vector3& origin, const Vector3& direction, RaycastHit& hit, std::optional<float> distance,
                 std::optional<int> mask) {
    return Physics::Raycast(Ray(origin, direction), hit, distance.value_or(Physics::kInfinity), mask.value_or(~0));
}
// The list is the whole result here, with no bool and no out value. The defaults are those of
// Raycast.
std::vector<RaycastHit> RaycastAll(const Ray& ray, std::optional<float> distance, std::optional<int> mask) {
    return Physics::RaycastAll(ray, distance.value_or(Physics::kInfinity), mask.value_or(~0));
}

// Lets the "transform" properties of hits and collisions give null when there is no node, where
// calling transform() directly would dereference a null pointer.
Transform* TransformOf(Node* n) { return n ? &n->transform() : nullptr; }

// Declares the physics types to the binder. A Doc call describes the entry just before it, so a
// new member must be inserted together with its Doc and not between an existing pair. Collider and
// Collider2D are bound ahead of the shapes that name them as Base.
void BindPhysics(lua::Binder& b) {
    b.Class<LayerMask>("LayerMask")
        .Doc("Layer numbers, names and masks")
        .Static<&LayerMask::NameToLayer>("NameToLayer")
        .Doc("The layer number of a name (-1 when unknown)", "name")
        .Static<&LayerMask::LayerToName>("LayerToName")
        .Doc("The name of a layer number (\"\" when unnamed)", "layer")
        .StaticRaw<&GetMask>("GetMask")
        .Doc("A mask of named layers, given as names or one table of names", "names")
        .Static<&LayerMask::SetLayerName>("SetLayerName")
        .Doc("Names a layer number", "layer, name");

    // Direction is a property and not a plain field so that a write passes through normalized():
    // assigning (0, 3, 4) stores (0, 0.6, 0.8). Both getters return copies, so changing a
    // component of the returned vector leaves the ray as it was; scripts must assign a whole
    // vector.
    b.Class<Ray>("Ray")
        .Doc("A half-line: origin and unit direction")
        .Value()
        .Factory<[](const Vector3& o, const Vector3& d) { return Ray(o, d); }>()
        .Doc("A ray from origin along direction (normalised)", "origin, direction")
        .Property<[](const Ray& r) { return r.origin; }, [](Ray& r, Vector3 v) { r.origin = v; }>("origin")
        .Doc("Start point")
        .Property<[](const Ray& r) { return r.direction; }, [](Ray& r, Vector3 v) { r.direction = v.normalized(); }>(
            "direction")
        .Doc("Unit direction (normalised when set)")
        .Method<&Ray::GetPoint>("GetPoint")
        .Doc("The point at a distance along the ray", "distance");
    // Point, normal and distance are bound as fields, while the collider, node and transform have
    // getters only. "gameObject" and "node" are two names for the same getter. An empty hit made
    // by the factory can be asked for its transform, since TransformOf accepts a null node.
    b.Class<RaycastHit>("RaycastHit")
        .Doc("Where a ray hit a collider")
        .Value()
        .Factory<[] { return RaycastHit{}; }>()
        .Doc("An empty hit")
        .Field<&RaycastHit::point>("point")
        .Doc("Hit point in world space")
        .Field<&RaycastHit::normal>("normal")
        .Doc("Surface normal at the hit")
        .Field<&RaycastHit::distance>("distance")
        .Doc("Distance from the ray's origin")
        .Property<&RaycastHit::GetCollider>("collider")
        .Doc("The collider hit")
        .Property<&RaycastHit::GetNode>("gameObject")
        .Doc("The node hit")
        .Property<&RaycastHit::GetNode>("node")
        .Doc("The node hit")
        .Property<[](const RaycastHit& h) { return TransformOf(h.GetNode()); }>("transform")
        .Doc("The transform of the node hit");
    // Two C++ functions share the name "Raycast" and already differ in their first argument, a Ray
    // or an origin vector. The hit does not appear in the argument list because it is an out
    // value.
    b.Class<Physics>("Physics")
        .Doc("3D ray casts against colliders")
        .Static<&Raycast, &RaycastFrom>("Raycast")
        .Doc("True and the nearest hit along a ray (or from origin along direction) within distance on the mask's layers",
             "ray, distance, layerMask | origin, direction, distance, layerMask")
        .Static<&RaycastAll>("RaycastAll")
        .Doc("Every hit along a ray within distance, nearest first", "ray, distance, layerMask");

    b.Class<Rigidbody>("Rigidbody")
        .Doc("Marks a node as a physics body")
        .Base<Component>();
    // The shapes below inherit these members through Base. Raycast on a collider tests that one
    // shape, so it takes no layer mask, and its maxDistance is a plain float that has to be given,
    // unlike the optional distance of Physics.Raycast.
    b.Class<Collider>("Collider")
        .Doc("A 3D collision shape")
        .Base<Component>()
        .Property<&Collider::attachedRigidbody>("attachedRigidbody")
        .Doc("The body it belongs to (nil for none)")
        .Property<[](const Collider& c) { return c.node(); }>("gameObject")
        .Doc("Its node")
        .Method<[](const Collider& c, const Ray& ray, RaycastHit& hit, float maxDistance) {
            return c.Raycast(ray, hit, maxDistance);
        }>("Raycast")
        .Doc("True and the hit when the ray meets this collider within maxDistance", "ray, maxDistance")
        .Property<&Collider::boundsCenter>("boundsCenter")
        .Doc("World centre of its bounds")
        .Property<&Collider::boundsSize>("boundsSize")
        .Doc("World size of its bounds");
    // Box, sphere and capsule add no members here; what scripts call on them comes from Collider.
    b.Class<BoxCollider>("BoxCollider")
        .Doc("A box collision shape")
        .Base<Collider>();
    b.Class<SphereCollider>("SphereCollider")
        .Doc("A sphere collision shape")
        .Base<Collider>();
    b.Class<CapsuleCollider>("CapsuleCollider")
        .Doc("A capsule collision shape")
        .Base<Collider>();
    b.Class<MeshCollider>("MeshCollider")
        .Doc("A triangle mesh collision shape")
        .Base<Collider>()
        .Method<[](MeshCollider& c, std::vector<Vector3> vertices, std::vector<int> triangles) {
            // Both lists arrive by value and are moved on, which spares a second copy. The indices
            // are passed as the script wrote them, with no shift from Lua's counting from 1. Three
            // indices make a triangle, so a quad of four vertices needs six.
            c.SetMesh(std::move(vertices), std::move(triangles));
        }>("SetMesh")
        .Doc("Sets the shape from vertices and index triples", "vertices, triangles");

    b.Class<ContactPoint2D>("ContactPoint2D")
        .Doc("One contact of a 2D collision")
        .Value()
        .Field<&ContactPoint2D::point>("point")
        .Doc("Contact point")
        .Field<&ContactPoint2D::normal>("normal")
        .Doc("Contact normal")
        .Field<&ContactPoint2D::separation>("separation")
        .Doc("Distance between the shapes at the contact");
    // The colliders and bodies are kept as handles and looked up when the property is read, so a
    // script can get nil from a record it kept. A collision without a body on one side reads as
    // nil in the same way. Gameobject and transform both start from the other node.
    b.Class<Collision2D>("Collision2D")
        .Doc("A 2D collision as handed to callbacks")
        .Value()
        .Property<[](const Collision2D& c) { return c.collider.get(); }>("collider")
        .Doc("The other collider")
        .Property<[](const Collision2D& c) { return c.otherCollider.get(); }>("otherCollider")
        .Doc("This node's collider")
        .Property<[](const Collision2D& c) { return c.rigidbody.get(); }>("rigidbody")
        .Doc("The other body")
        .Property<[](const Collision2D& c) { return c.otherRigidbody.get(); }>("otherRigidbody")
        .Doc("This node's body")
        .Property<&Collision2D::gameObject>("gameObject")
        .Doc("The other node")
        .Property<[](const Collision2D& c) { return TransformOf(c.gameObject()); }>("transform")
        .Doc("The other node's transform")
        .Field<&Collision2D::relativeVelocity>("relativeVelocity")
        .Doc("Relative velocity of the two bodies")
        .Field<&Collision2D::contacts>("contacts")
        .Doc("The contact points")
        .Property<&Collision2D::contactCount>("contactCount")
        .Doc("Number of contact points")
        .Method<[](const Collision2D& c, int i) {
            // Indices run from 0 to contactCount - 1: with two contacts, 0 and 1 are accepted
            // while 2 and -1 throw. The negative test has to come before the cast below, which
            // would turn -1 into a huge unsigned index.
            if (i < 0 || i >= c.contactCount()) throw std::out_of_range("GetContact: index out of range");
            // The contact is returned by value, so a script that edits it does not alter the
            // collision record.
            return c.contacts[std::size_t(i)];
        }>("GetContact")
        .Doc("One contact point by index from 0", "index");
    // Position has a getter only in this binding, while AddForce acts on the body itself.
    b.Class<Rigidbody2D>("Rigidbody2D")
        .Doc("A 2D physics body")
        .Base<Component>()
        .Property<&Rigidbody2D::position>("position")
        .Doc("Body position")
        .Method<&Rigidbody2D::AddForce>("AddForce")
        .Doc("Pushes the body", "force")
        .Enum<RigidbodyType2D>("RigidbodyType2D", {{"Dynamic", RigidbodyType2D::Dynamic},
                                                   {"Kinematic", RigidbodyType2D::Kinematic},
                                                   {"Static", RigidbodyType2D::Static}})
        .Doc("How the body moves");
    // Mirrors the 3D Collider binding, with a point test in place of the ray test.
    b.Class<Collider2D>("Collider2D")
        .Doc("A 2D collision shape")
        .Base<Component>()
        .Property<&Collider2D::attachedRigidbody>("attachedRigidbody")
        .Doc("The body it belongs to (nil for none)")
        .Property<[](const Collider2D& c) { return c.node(); }>("gameObject")
        .Doc("Its node")
        .Method<&Collider2D::OverlapPoint>("OverlapPoint")
        .Doc("True when the point lies inside the shape", "point");
    b.Class<BoxCollider2D>("BoxCollider2D")
        .Doc("A 2D box shape")
        .Base<Collider2D>();
    b.Class<CircleCollider2D>("CircleCollider2D")
        .Doc("A 2D circle shape")
        .Base<Collider2D>();
    b.Class<PolygonCollider2D>("PolygonCollider2D")
        .Doc("A 2D polygon shape")
        .Base<Collider2D>();
    b.Class<EdgeCollider2D>("EdgeCollider2D")
        .Doc("A 2D line-strip shape")
        .Base<Collider2D>();
    // Assigning gravity goes through SetGravity and not straight into a variable. OverlapPoint
    // uses the same default as the ray casts: without a mask, all layers count.
    b.Class<Physics2D>("Physics2D")
        .Doc("2D physics settings and queries")
        .StaticProperty<&Physics2D::gravity, &Physics2D::SetGravity>("gravity")
        .Doc("World gravity")
        .Static<[](const Vector2& p, std::optional<int> mask) { return Physics2D::OverlapPoint(p, mask.value_or(~0)); }>(
            "OverlapPoint")
        .Doc("The first 2D collider containing a point on the mask's layers (nil for none)", "point, layerMask");
}

// Covers the route a script takes to bind its own objects: it reads an output's sourceObject to
// get the track, then hands that track and a target to the director's SetGenericBinding.
void BindTimeline(lua::Binder& b) {
    // Tracks are described but not editable: the name and target type come back as strings, and
    // the clips only as a count.
    b.Class<TrackAsset>("TrackAsset")
        .Doc("One track of a timeline")
        .Property<[](const TrackAsset& t) { return t.name; }>("name")
        .Doc("Track name")
        .Property<[](const TrackAsset& t) { return std::string(t.outputTargetType()); }>("outputTargetType")
        .Doc("The kind of object the track drives")
        .Property<[](const TrackAsset& t) { return int(t.clips.size()); }>("clipCount")
        .Doc("Number of clips on the track");
    // The fields are read-only, so a script cannot redirect an output by editing this record; the
    // object it drives is set on the director.
    b.Class<PlayableBinding>("PlayableBinding")
        .Doc("One output of a timeline and the object it drives")
        .Value()
        .ReadOnlyField<&PlayableBinding::streamName>("streamName")
        .Doc("Output name")
        .ReadOnlyField<&PlayableBinding::sourceObject>("sourceObject")
        .Doc("The track behind the output")
        .ReadOnlyField<&PlayableBinding::outputTargetType>("outputTargetType")
        .Doc("The kind of object the output drives");
    b.Class<PlayableDirector>("PlayableDirector")
        .Doc("Plays a timeline on a node")
        .Base<Component>()
        .Property<&PlayableDirector::state>("state")
        .Doc("Playing or paused")
        .Method<&PlayableDirector::Play>("Play")
        .Doc("Plays from the current time")
        .Method<&PlayableDirector::Pause>("Pause")
        .Doc("Pauses at the current time")
        .Method<&PlayableDirector::Stop>("Stop")
        .Doc("Stops and rewinds")
        .Method<&PlayableDirector::Evaluate>("Evaluate")
        .Doc("Applies the timeline at its current time")
        .Method<[](PlayableDirector& d, TrackAsset* track, Object* target) {
            // The track is passed on by reference, so nil has to be stopped before the
            // dereference. A nil target is not rejected here and reaches the director as a null
            // pointer. GetGenericBinding is more lenient and answers nil for a nil track.
            if (!track) throw std::invalid_argument("SetGenericBinding needs a track");
            d.SetGenericBinding(*track, target);
        }>("SetGenericBinding")
        .Doc("Sets the object a track drives", "track, target")
        .Method<[](const PlayableDirector& d, TrackAsset* track) { return track ? d.GetGenericBinding(*track) : nullptr; }>(
            "GetGenericBinding")
        .Doc("The object a track drives (nil for none)", "track")
        .Enum<PlayState>("PlayState", {{"Paused", PlayState::Paused}, {"Playing", PlayState::Playing}})
        .Doc("Director play state")
        .Enum<DirectorWrapMode>("DirectorWrapMode", {{"Hold", DirectorWrapMode::Hold},
                                                     {"Loop", DirectorWrapMode::Loop},
                                                     {"None", DirectorWrapMode::None}})
        .Doc("What happens at the timeline's end");
}

} // namespace

// The two binding functions are local to this file, so this is the way they reach the binder. It
// hands over their addresses under a name each and does not run them itself.
void RegisterPhysicsBindings() {
    lua::AddBinding("Physics", &BindPhysics);
    lua::AddBinding("PlayableDirector", &BindTimeline);
}

} // namespace tb
