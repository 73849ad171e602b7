/*
 * Drives transform tweens through a real engine whose frames last 0.25 s, so expected values
 * follow from counting ticks. Covers time scaling, local and world space, rotation along the
 * shorter arc, and how tweens end when their node or engine goes away.
 */
#include "engine/tween/NodeTweens.h"

#include "engine/core/Node.h"
#include "engine/loop/Engine.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

class NodeTweensTest : public ::testing::Test {
protected:
    // Declared before the node because members initialise in this order: the engine must exist
    // when the node is created.
    Engine engine{EngineOptions{.fixedFrameTime = 0.25}};
    Node* node = Node::Create("mover");
};

TEST_F(NodeTweensTest, TweensAdvanceOncePerFrameOnScaledTime) {
    int completed = 0;
    TweenLocalPosition(*node, {4, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    engine.Tick();
    EXPECT_FLOAT_EQ(node->transform().localPosition().x, 1.0f);
    engine.SetTimeScale(0.5);
    engine.Tick();
    // At half speed the frame adds 0.125 s, so x grows by 4 * 0.125 = 0.5.
    EXPECT_FLOAT_EQ(node->transform().localPosition().x, 1.5f);
    engine.SetTimeScale(1);
    // 0.375 s have passed, so these frames go beyond the one-second duration. The position must
    // stop at 4 and the callback must fire just once.
    for (int i = 0; i < 3; ++i) engine.Tick();
    EXPECT_FLOAT_EQ(node->transform().localPosition().x, 4.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(NodeTweensTest, ScalePositionAndShortestRotation) {
    Node* parent = Node::Create("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    node->SetParent(parent, false);
    // The target is in world space. Under a parent at x = 10 it means local x = 2, so halfway the
    // node is at local 1 and world 11.
    TweenPosition(*node, {12, 2, 0}, 0.5f).SetEase(Ease::Linear);
    TweenLocalScale(*node, {3, 3, 3}, 0.5f).SetEase(Ease::Linear);
    TweenRotation(*node, {0, 0, 270}, 1.0f).SetEase(Ease::Linear);
    engine.Tick();
    EXPECT_NEAR(node->transform().position().x, 11.0f, 1e-5);
    EXPECT_NEAR(node->transform().localPosition().x, 1.0f, 1e-5);
    EXPECT_NEAR(node->transform().localScale().y, 2.0f, 1e-5);
    engine.Tick();
    // Halfway of 0 -> 270 the short way is at -45, that is 315.
    EXPECT_NEAR(node->transform().eulerAngles().z, 315.0f, 1e-2);
    engine.Tick();
    engine.Tick();
    EXPECT_NEAR(node->transform().eulerAngles().z, 270.0f, 1e-2);
}

TEST_F(NodeTweensTest, DestroyedNodeEndsItsTweensQuietlyAndKillTargetIsTheNode) {
    int completed = 0;
    Tween t = TweenLocalScale(*node, {2, 2, 2}, 1.0f).OnComplete([&] { ++completed; });
    engine.Tick();
    Node::Destroy(node);
    engine.Tick();
    engine.Tick();
    EXPECT_FALSE(t.IsActive());
    // Ending because the node is gone does not count as completing, so the callback stays silent.
    EXPECT_EQ(completed, 0);

    Node* other = Node::Create("other");
    TweenLocalPosition(*other, {1, 1, 1}, 1.0f);
    TweenLocalRotation(*other, {0, 90, 0}, 1.0f);
    // Both tweens are found through the node, although they change different properties.
    EXPECT_EQ(Tweens().KillTarget(other), 2);
}

TEST(NodeTweensEngine, ANewEngineEndsThePreviousEnginesTweens) {
    // The handle is declared outside the block so it can be queried after the first engine is
    // destroyed. The tween lasts ten seconds, so a single tick cannot have finished it.
    Tween t;
    {
        Engine first{EngineOptions{.fixedFrameTime = 0.25}};
        Node* n = Node::Create("n");
        t = TweenLocalPosition(*n, {1, 0, 0}, 10.0f);
        first.Tick();
        EXPECT_TRUE(t.IsActive());
    }
    Engine second{EngineOptions{.fixedFrameTime = 0.25}};
    Node* n = Node::Create("n");
    Tween u = TweenLocalPosition(*n, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    // Checked before the second engine ticks, so the old tween must be gone without a frame having
    // run.
    EXPECT_FALSE(t.IsActive());
    second.Tick();
    EXPECT_FLOAT_EQ(n->transform().localPosition().x, 0.25f);
    EXPECT_TRUE(u.IsActive());
}

} // namespace
} // namespace tb
