/*
 * Runs colour and alpha tweens on UI components with a fixed quarter-second frame and checks their
 * values, their bookkeeping by target and their end when the component is destroyed.
 */
#include "engine/tween/GraphicTweens.h"

#include "engine/core/Node.h"
#include "engine/loop/Engine.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(GraphicTweens, ColourAlphaAndGroupAlphaFollowTheEaseAndEndWithTheirComponent) {
    Engine engine{EngineOptions{.fixedFrameTime = 0.25}};
    Node* node = Node::Create("panel");
    Image* image = node->AddComponent<Image>();
    CanvasGroup* group = node->AddComponent<CanvasGroup>();
    image->SetColor({1, 1, 1, 1});
    TweenColor(*image, {0, 0.5f, 1, 0.5f}, 1.0f).SetEase(Ease::Linear);
    TweenAlpha(*group, 0.0f, 0.5f).SetEase(Ease::Linear);
    engine.Tick();
    // After 0.25 s the colour is a quarter of the way, so green goes from 1 to 1 - 0.5 / 4 =
    // 0.875. The group's tween lasts half as long and is already halfway.
    EXPECT_FLOAT_EQ(image->color().r, 0.75f);
    EXPECT_FLOAT_EQ(image->color().g, 0.875f);
    EXPECT_FLOAT_EQ(image->color().a, 0.875f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    // The target is the component, not the node, so the two tweens on this node are counted and
    // killed separately.
    EXPECT_EQ(Tweens().CountTarget(image), 1);
    EXPECT_EQ(Tweens().KillTarget(group), 1);

    // The alpha tween keeps the colour's other channels; destroying the image ends it.
    Tween alpha = TweenAlpha(*image, 0.0f, 1.0f);
    engine.Tick();
    Node::Destroy(image);
    engine.Tick();
    engine.Tick();
    EXPECT_FALSE(alpha.IsActive());
}

} // namespace
} // namespace tb
