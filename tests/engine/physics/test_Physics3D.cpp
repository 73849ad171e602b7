// Bullet-backed colliders on real nodes, stepped by the real frame loop at one fixed
// step per frame.
#include "engine/bundle/Mesh.h"
#include "engine/core/Node.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tb {
namespace {

// Shared by all probes and kept across tests; SetUp clears it. Lines stay in the order the
// callbacks ran.
std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Records trigger callbacks as "own node, event, other node", so a pair with probes on both sides
// yields two lines per event.
class TriggerProbe : public Declared<TriggerProbe>, public TriggerListener {
public:
    static constexpr const char* TypeName = "TestTriggerProbe";
    void OnTriggerEnter(Collider& other) override { Journal().push_back(node()->name() + " enter " + other.node()->name()); }
    void OnTriggerExit(Collider& other) override { Journal().push_back(node()->name() + " exit " + other.node()->name()); }
};

// Gives each test its own engine with 0.02 s frames and an empty journal.
class Physics3DTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    Engine engine{EngineOptions{.fixedFrameTime = 0.02}};

    // Creates a node, sets its layer and position, and then adds the collider, so the collider is
    // added to a node already in place. Returns the component; callers reach the node through
    // node().
    template <class C> C* Make(const std::string& name, Vector3 at, int layer = 0) {
        Node* n = Node::Create(name);
        n->SetLayer(layer);
        n->transform().SetPosition(at);
        return n->AddComponent<C>();
    }
};

TEST_F(Physics3DTest, RaycastHonoursDistanceAndLayerMask) {
    // A wall whose near face is at z = 5, on layer 3.
    Make<BoxCollider>("wall", {0, 0, 5.5f}, 3);
    // Left at length 2, the direction would make the wall at 5 appear at 2.5 along the ray.
    const Ray ray({0, 0, 0}, {0, 0, 2}); // directions are normalised
    struct Case {
        const char* what;
        float distance;
        // One bit per layer: layer 3 is 1 << 3, and ~0 sets every bit.
        int mask;
        bool hits;
    } cases[] = {
        {"layer in the mask", 10, 1 << 3, true},
        {"every layer", 10, ~0, true},
        {"layer not in the mask", 10, ~(1 << 3), false},
        {"exactly at the distance", 5, 1 << 3, true},
        {"just short of it", 4.9f, 1 << 3, false},
        {"zero distance", 0, ~0, false},
    };
    for (const Case& c : cases) {
        // A new hit for each case, so that a result from the previous row cannot pass for this
        // one.
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast(ray, hit, c.distance, c.mask), c.hits) << c.what;
        if (!c.hits) {
            // A miss must leave the hit empty, with no collider and distance 0.
            EXPECT_EQ(hit.collider.get(), nullptr) << c.what;
            EXPECT_EQ(hit.distance, 0) << c.what;
            continue;
        }
        EXPECT_NEAR(hit.distance, 5, 1e-3) << c.what;
        EXPECT_NEAR(hit.point.z, 5, 1e-3) << c.what;
        EXPECT_NEAR(hit.normal.z, -1, 1e-3) << c.what;
        ASSERT_NE(hit.GetNode(), nullptr);
        EXPECT_EQ(hit.GetNode()->name(), "wall");
    }
}

TEST_F(Physics3DTest, EveryShapeIsHitAtItsSurface) {
    // Each shape is centred at z = 10 and its near surface is at z = 9.
    auto* sphere = Make<SphereCollider>("sphere", {0, 0, 10});
    sphere->radius = 1;
    auto* capsule = Make<CapsuleCollider>("capsule", {3, 0, 10});
    capsule->radius = 1;
    auto* box = Make<BoxCollider>("box", {6, 0, 10});
    box->transform().SetLocalScale({2, 2, 2}); // the scale makes the unit box 2 wide
    // The triangle is flat in its own z = 0, so the node sits at 9 itself instead of 10.
    auto* mesh = Make<MeshCollider>("mesh", {9, 0, 9});
    Mesh triangle("triangle");
    // The ray meets the mesh at its local origin, which lies inside this triangle: at y = 0 it
    // spans x from -0.5 to 0.5.
    triangle.SetVertices({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}});
    triangle.SetTriangles({0, 1, 2}, 0);
    mesh->SetMesh(triangle);
    Physics::SyncAndStep(); // the shape changes above are picked up by the sync
    // The shapes stand 3 apart and reach 1 to each side, so each ray can meet just one of them.
    for (float x : {0.f, 3.f, 6.f, 9.f}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray({x, 0, 0}, {0, 0, 1}), hit, 100)) << x;
        EXPECT_NEAR(hit.distance, 9, 2e-3) << hit.GetNode()->name();
    }
    // Index 1 points past the single vertex.
    EXPECT_THROW(mesh->SetMesh({{0, 0, 0}}, {0, 0, 1}), std::invalid_argument);
}

TEST_F(Physics3DTest, NearestFirstAndMovedCollidersFollowTheirNodes) {
    auto* near = Make<BoxCollider>("near", {0, 0, 3});
    Make<BoxCollider>("far", {0, 0, 8});
    const Ray ray({0, 0, 0}, {0, 0, 1});
    // Both boxes lie on the ray, and the results must come sorted by distance.
    auto all = Physics::RaycastAll(ray, 100, ~0);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].GetNode()->name(), "near");
    EXPECT_EQ(all[1].GetNode()->name(), "far");

    near->transform().SetPosition({5, 0, 3}); // out of the ray's way, seen at the next fixed step
    engine.Tick();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.GetNode()->name(), "far");
    near->node()->SetActive(false);
    // Counted without another frame: deactivating the node takes its collider out at once and
    // leaves "far".
    EXPECT_EQ(Physics::colliderCount(), 1u);
}

TEST_F(Physics3DTest, TriggersReportMovingCollidersEnteringAndLeaving) {
    auto* volume = Make<BoxCollider>("volume", {0, 0, 0});
    // Reaches from -1 to 1 on each axis.
    volume->size = {2, 2, 2};
    volume->SetIsTrigger(true);
    volume->node()->AddComponent<TriggerProbe>();
    // Static colliders overlapping a trigger never report: one of a pair must move.
    Make<SphereCollider>("statue", {0, 0, 0})->node()->AddComponent<TriggerProbe>();
    auto* walker = Make<SphereCollider>("walker", {0, 0, -5});
    // Kinematic, so gravity does not pull it away from the positions set below, yet it still
    // counts as the moving half of the pair.
    walker->node()->AddComponent<Rigidbody>()->isKinematic = true;
    walker->node()->AddComponent<TriggerProbe>();

    // At -3 and 3 the walker is outside; at -1, 0 and 1 its centre is on or within the volume.
    // Three frames inside must still give one enter and one exit.
    for (float z : {-3.f, -1.f, 0.f, 1.f, 3.f}) {
        walker->transform().SetPosition({0, 0, z});
        engine.Tick();
    }
    // Compared unsorted, so the order counts too: for each event the trigger's side is told before
    // the walker.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"volume enter walker", "walker enter volume", "volume exit walker",
                                                    "walker exit volume"}));
}

TEST_F(Physics3DTest, DisablingOrDestroyingInsideEndsThePairAtOnce) {
    auto* volume = Make<BoxCollider>("volume", {0, 0, 0});
    volume->SetIsTrigger(true);
    volume->node()->AddComponent<TriggerProbe>();
    // The capsules carry bodies but no probe, so every journal line comes from the volume.
    auto spawn = [&](const char* name) {
        auto* c = Make<CapsuleCollider>(name, {0, 0, 0});
        c->node()->AddComponent<Rigidbody>();
        return c;
    };
    auto* a = spawn("a");
    auto* b = spawn("b");
    engine.Tick();
    // One frame is enough for both capsules to be reported as entered.
    ASSERT_EQ(Journal().size(), 2u);
    Journal().clear();

    a->node()->SetActive(false);
    // The exit is written during SetActive, before any further frame.
    EXPECT_EQ(Journal(), std::vector<std::string>{"volume exit a"});
    Node::Destroy(b->node());
    engine.Tick(); // destruction at the end of the frame
    EXPECT_EQ(Journal(), (std::vector<std::string>{"volume exit a", "volume exit b"}));

    Journal().clear();
    a->node()->SetActive(true); // back inside: a new pair at the next step
    engine.Tick();
    EXPECT_EQ(Journal(), std::vector<std::string>{"volume enter a"});
}

TEST(Physics3DWorld, GoesWithItsEngine) {
    {
        // The inner scope ends this engine before the second begins; the wall is not destroyed by
        // hand.
        Engine first{EngineOptions{.fixedFrameTime = 0.02}};
        Node::Create("wall")->AddComponent<BoxCollider>();
        EXPECT_EQ(Physics::colliderCount(), 1u);
    }
    Engine second{EngineOptions{.fixedFrameTime = 0.02}};
    EXPECT_EQ(Physics::colliderCount(), 0u);
    RaycastHit hit;
    // This ray passes through the origin, where the wall stood, so a collider carried over would
    // be hit.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
}

} // namespace
} // namespace tb
