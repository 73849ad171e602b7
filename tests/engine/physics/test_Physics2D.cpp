// Box2D-backed bodies and colliders on real nodes, stepped by the real frame loop.
#include "engine/core/Node.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Physics2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace tb {
namespace {

// One callback as a readable line, plus the collision data behind it. Trigger callbacks carry no
// such data, so their record stays default.
struct Seen {
    std::string what;
    Collision2D record;
};

// Shared by all probes and kept across tests, so SetUp has to clear it.
std::vector<Seen>& Journal() {
    static std::vector<Seen> j;
    return j;
}

// Writes each contact callback it receives to the journal as "own node, event, other node". One
// contact between two probed nodes therefore gives two lines.
class ContactProbe : public Declared<ContactProbe>, public ContactListener2D {
public:
    static constexpr const char* TypeName = "TestContactProbe";
    void OnCollisionEnter2D(const Collision2D& c) override { Add("collide", c.gameObject(), c); }
    void OnCollisionExit2D(const Collision2D& c) override { Add("part", c.gameObject(), c); }
    void OnTriggerEnter2D(Collider2D& other) override { Add("trigger enter", other.node(), {}); }
    void OnTriggerExit2D(Collider2D& other) override { Add("trigger exit", other.node(), {}); }

private:
    void Add(const char* what, Node* other, const Collision2D& c) {
        // Falls back to "?" when the callback names no other node.
        Journal().push_back({node()->name() + " " + what + " " + (other ? other->name() : "?"), c});
    }
};

// In the order they were seen; the two sides of one contact may come either way round.
std::vector<std::string> Lines(bool sorted = true) {
    std::vector<std::string> out;
    for (const auto& s : Journal()) out.push_back(s.what);
    if (sorted) std::sort(out.begin(), out.end());
    return out;
}

// Finds the first record whose line starts with the prefix, so "box" selects what the box itself
// reported. The reference points into the journal and is valid until the journal is cleared or
// grows. With no match it throws, as there is nothing to refer to.
const Collision2D& SeenBy(const std::string& prefix) {
    for (const auto& s : Journal())
        if (s.what.starts_with(prefix)) return s.record;
    throw std::runtime_error("nothing seen by " + prefix);
}

class Physics2DTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    Engine engine{EngineOptions{.fixedFrameTime = 0.02}};

    // Creates a falling, probed node without a collider; the test adds one to the node, or to a
    // child of it.
    Node* Body(const std::string& name, Vector3 at) {
        Node* n = Node::Create(name);
        n->transform().SetPosition(at);
        n->AddComponent<Rigidbody2D>();
        n->AddComponent<ContactProbe>();
        return n;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Tick();
    }
};

TEST_F(Physics2DTest, FallingBoxLandsOnEveryKindOfGround) {
    struct Ground {
        const char* kind;
        void (*make)(Node&);
    } grounds[] = {
        {"box", [](Node& n) { n.AddComponent<BoxCollider2D>()->size = {10, 1}; }},
        {"edge", [](Node& n) { n.AddComponent<EdgeCollider2D>()->SetPoints({{-5, 0.5f}, {5, 0.5f}}); }},
        {"polygon", [](Node& n) { n.AddComponent<PolygonCollider2D>()->SetPoints({{-5, -0.5f}, {5, -0.5f}, {0, 0.5f}}); }},
    };
    for (const Ground& g : grounds) {
        // SetUp runs once per test, not once per ground, so each round clears for itself.
        Journal().clear();
        Node* ground = Node::Create("ground");
        g.make(*ground);
        ground->AddComponent<ContactProbe>();
        Node* box = Body("box", {0, 3, 7});
        box->AddComponent<BoxCollider2D>();
        // 100 frames of 0.02 s are 2 s, enough to fall from 3 and settle.
        Run(100);
        EXPECT_EQ(Lines(), (std::vector<std::string>{"box collide ground", "ground collide box"})) << g.kind;
        ASSERT_EQ(Journal().size(), 2u);
        // The body moved its node, which rests on top of the ground (z untouched).
        EXPECT_NEAR(box->transform().position().y, 1, 0.05) << g.kind;
        EXPECT_FLOAT_EQ(box->transform().position().z, 7);
        const Collision2D& seenByBox = SeenBy("box");
        // Stops here if there are no contacts, since the next check indexes the first one.
        ASSERT_GE(seenByBox.contactCount(), 1) << g.kind;
        EXPECT_NEAR(seenByBox.contacts[0].normal.y, 1, 1e-3) << "away from the ground, " << g.kind;
        EXPECT_NEAR(SeenBy("ground").contacts.at(0).normal.y, -1, 1e-3) << g.kind;
        // In the record the box received, otherCollider is the box's own collider, while
        // gameObject() names the ground.
        EXPECT_EQ(seenByBox.otherCollider.get(), box->GetComponent<BoxCollider2D>());
        EXPECT_EQ(seenByBox.rigidbody.get(), nullptr) << "the ground has no body";
        // The ground is at rest, so 0 minus a negative fall speed is positive.
        EXPECT_GT(seenByBox.relativeVelocity.y, 0) << "the ground's velocity minus the falling box's";
        // Removed at once, so that the next round does not start with a leftover ground or box.
        Node::DestroyImmediate(ground);
        Node::DestroyImmediate(box);
    }
}

TEST_F(Physics2DTest, TriggersReportTheOtherColliderAndNeverPush) {
    Node* gate = Node::Create("gate");
    auto* sensor = gate->AddComponent<BoxCollider2D>();
    sensor->SetIsTrigger(true);
    // The gate has no body, yet its probe must still hear both events.
    gate->AddComponent<ContactProbe>();
    Node* ball = Body("ball", {0, 2, 0});
    ball->AddComponent<CircleCollider2D>()->radius = 0.25f;
    Run(60);
    // Unsorted, because sorting would lose which events came first.
    const auto seen = Lines(false);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].find("enter") != std::string::npos && seen[1].find("enter") != std::string::npos)
        << "entries first (either side may come first)";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ball trigger enter gate", "ball trigger exit gate", "gate trigger enter ball",
                                                  "gate trigger exit ball"}));
    // The gate's lower face is at -0.5, so a ball below -1 was not held up by it.
    EXPECT_LT(ball->transform().position().y, -1) << "fell through";
}

TEST_F(Physics2DTest, DisablingADestroyedOrMovedBodyEndsItsContacts) {
    Node* ground = Node::Create("ground");
    ground->AddComponent<BoxCollider2D>()->size = {10, 1};
    ground->AddComponent<ContactProbe>();
    // The bodies stand 4 apart on a ground 10 wide, so they touch the ground but not each other.
    Node* a = Body("a", {-2, 1.2f, 0});
    a->AddComponent<BoxCollider2D>();
    Node* b = Body("b", {2, 1.2f, 0});
    b->AddComponent<CircleCollider2D>();
    Run(30);
    // Two bodies with two lines each; a bounce that broke contact would add more.
    ASSERT_EQ(Journal().size(), 4u) << a->transform().position().y;
    Journal().clear();

    a->SetActive(false);
    // No frame runs in between: the exit is reported inside SetActive, and the disabled node
    // itself hears nothing.
    EXPECT_EQ(Lines(), std::vector<std::string>{"ground part a"}) << "at once, to the live side";
    // Destroy is deferred, so it takes a frame before b's exit appears. The journal still holds
    // the line for a.
    Node::Destroy(b);
    Run(1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ground part a", "ground part b"}));

    // A node moved by other code takes its body along (a teleport away from the ground).
    Journal().clear();
    a->SetActive(true);
    Run(2);
    ASSERT_EQ(Lines(), (std::vector<std::string>{"a collide ground", "ground collide a"}));
    Journal().clear();
    a->transform().SetPosition({-2, 50, 0});
    Run(2);
    // Both nodes are active this time, so both sides report the exit.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a part ground", "ground part a"}));
    // Two frames of falling cost little height; a lower value would mean the body had pulled its
    // node back.
    EXPECT_GT(a->transform().position().y, 49);
}

TEST_F(Physics2DTest, CollidersBelowABodyMoveWithIt) {
    Node* ground = Node::Create("ground");
    ground->AddComponent<BoxCollider2D>()->size = {10, 1};
    Node* cart = Body("cart", {0, 2, 0});
    Node* wheel = Node::Create("wheel", cart);
    wheel->transform().SetLocalPosition({0, -0.5f, 0});
    wheel->AddComponent<CircleCollider2D>()->radius = 0.5f;
    // The wheel has no body of its own, so its collider belongs to the one on its parent.
    EXPECT_EQ(wheel->GetComponent<CircleCollider2D>()->attachedRigidbody(), cart->GetComponent<Rigidbody2D>());
    Run(100);
    // The wheel (0.5 below the cart, radius 0.5) rests on the ground's top at y = 0.5.
    EXPECT_NEAR(cart->transform().position().y, 1.5, 0.05);
    // The cart is the only node with a Rigidbody2D; the ground and the wheel add colliders but no
    // body to the count.
    EXPECT_EQ(Physics2D::bodyCount(), 1u);
    // Two points enclose no area, so they are refused as a polygon.
    EXPECT_THROW(wheel->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {1, 0}}), std::invalid_argument);
}

} // namespace
} // namespace tb
