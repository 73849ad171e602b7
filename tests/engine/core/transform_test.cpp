/*
 * Checks node transforms and the quaternions behind them by comparing results with hand-worked
 * vectors. The first test is pure rotation maths; the others construct an Engine before creating
 * nodes, then move, parent or reorder them and read world or local values back. Float results go
 * through ExpectNear, while hierarchy rules are checked by pointer, index or exception type.
 */
#include "engine/core/Node.h"
#include "engine/loop/Engine.h"

#include <gtest/gtest.h>

using namespace tb;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST(Transform, EulerRoundTripsAndAppliesZThenXThenY) {
    struct Case {
        Vector3 euler;
        Vector3 forwardImage;
    };
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}},    // yaw turns forward to the right
        {{90, 0, 0}, {0, -1, 0}},   // pitch down
        {{0, 0, 90}, {0, 0, 1}},    // roll leaves forward alone
        {{30, 45, 60}, {0, 0, 0}},  // round trip only
        {{10, 200, 350}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::Euler(c.euler);
        Vector3 back = q.eulerAngles();
        Quaternion again = Quaternion::Euler(back);
        // Compares rotations rather than angles, because different Euler triples can describe the
        // same rotation.
        EXPECT_LT(Quaternion::Angle(q, again), 0.01f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        // A zero vector marks the rows that have no expected image.
        if (c.forwardImage.sqrMagnitude() > 0) ExpectNear(q * Vector3::forward(), c.forwardImage);
    }
    // z first, then x, then y: rolling a right vector then yawing it.
    Quaternion zy = Quaternion::Euler(0, 90, 90);
    ExpectNear(zy * Vector3::right(), Quaternion::Euler(0, 90, 0) * (Quaternion::Euler(0, 0, 90) * Vector3::right()));
}

TEST(Transform, WorldAndLocalThroughAHierarchy) {
    Engine engine;
    Node* parent = Node::Create("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    Node* child = Node::Create("child", parent);
    child->transform().SetLocalPosition({0, 0, 1});
    // The child's local z of 1 is scaled to 2, yaw turns it onto +x, and the parent adds 10: 12.
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});
    child->transform().SetPosition({10, 5, 0});
    // The world offset from the parent is (0, 5, 0); yaw leaves y alone and the scale of 2 halves
    // it to 2.5.
    ExpectNear(child->transform().localPosition(), {0, 2.5f, 0});
    Matrix4x4 m = child->transform().localToWorldMatrix();
    ExpectNear((m.inverse() * m).MultiplyPoint({3, 4, 5}), {3, 4, 5});
}

TEST(Transform, ReparentKeepsWorldOrLocal) {
    Engine engine;
    Node* a = Node::Create("a");
    a->transform().SetLocalPosition({5, 0, 0});
    Node* b = Node::Create("b");
    b->transform().SetLocalPosition({1, 1, 1});

    b->SetParent(a, true);
    ExpectNear(b->transform().position(), {1, 1, 1});
    // Keeping the world position means the local one absorbs the parent's offset: 1 - 5 = -4.
    ExpectNear(b->transform().localPosition(), {-4, 1, 1});

    // With false the local values survive instead, so (-4, 1, 1) becomes the world position.
    b->SetParent(nullptr, false);
    ExpectNear(b->transform().position(), {-4, 1, 1});
    EXPECT_EQ(engine.scene().roots().size(), 2u);
    EXPECT_THROW(a->SetParent(a), std::invalid_argument);
    b->SetParent(a);
    // b is already below a, so this would close a loop.
    EXPECT_THROW(a->SetParent(b), std::invalid_argument);
}

TEST(Transform, LookRotationFacesTheTarget) {
    Engine engine;
    Node* n = Node::Create("n");
    n->transform().SetPosition({1, 0, 1});
    n->transform().LookAt({1, 0, 5});
    ExpectNear(n->transform().forward(), {0, 0, 1});
    n->transform().LookAt({4, 0, 1});
    ExpectNear(n->transform().forward(), {1, 0, 0});
    ExpectNear(n->transform().up(), {0, 1, 0});
}

TEST(Transform, SiblingOrder) {
    Engine engine;
    Node* p = Node::Create("p");
    Node* a = Node::Create("a", p);
    Node* b = Node::Create("b", p);
    Node* c = Node::Create("c", p);
    c->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), c);
    // The order is now c, a, b.
    EXPECT_EQ(b->GetSiblingIndex(), 2);
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(2), a);
    EXPECT_THROW((void)p->GetChild(3), std::out_of_range);
}
