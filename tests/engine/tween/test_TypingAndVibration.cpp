// Typing tweens and the shake / punch tweens on a real engine at 0.25 s per frame.

#include "engine/core/Node.h"
#include "engine/loop/Engine.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TextTweens.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

// TypedText is checked directly first, then through a tween on a live node. The scramble sets hold
// a single character each, so the expected text does not depend on the random state.
TEST(TypingTweens, RevealVisibleCharactersKeepingMarkupWhole) {
    std::uint32_t random = 1;
    struct Case {
        const char* end;
        // Counts visible characters; with rich text on, tags are skipped in the count but kept in
        // the result, so "<b>H</b>" stays balanced. With scramble characters the rest is filled
        // in: 3 typed of "Hi there" leaves 5 stars.
        std::size_t typed;
        TextTweenOptions options;
        const char* shown;
    };
    const Case cases[] = {
        {"Hello", 2, {}, "He"},
        {"Hello", 2, {.scrambleChars = " "}, "He   "},
        {"<b>Hi</b> there", 1, {.richText = true}, "<b>H</b>"},
        {"<b>Hi</b> there", 3, {.richText = true, .scrambleChars = "*"}, "<b>Hi</b> *****"},
        {"<b>Hi</b>", 1, {}, "<"},                 // without rich text a tag is text
        {"héllo wörld", 4, {}, "héll"},            // characters, not bytes
        {"a < b", 5, {.richText = true}, "a < b"}, // a lone "<" is not a tag
    };
    for (const Case& c : cases) EXPECT_EQ(TypedText(c.end, c.typed, c.options, random), c.shown) << c.end;
    EXPECT_EQ(VisibleCharacters("<color=red>Sale</color>!", true), 5u);

    Engine engine{EngineOptions{.fixedFrameTime = 0.25}};
    Node* n = Node::Create("label");
    auto* text = n->AddComponent<Text>();
    text->SetText("old");
    Tween t = TweenText(*text, "abcd", 1.0f).SetEase(Ease::Linear);
    engine.Tick();
    // A quarter of four characters is one, and the old text is replaced rather than added to.
    EXPECT_EQ(text->text(), "a");
    Node::DestroyImmediate(n);
    engine.Tick();
    EXPECT_FALSE(t.IsActive()) << "a destroyed text ends its tween quietly";
}

TEST(VibrationTweens, SwingRoundTheStartAndComeBackExactly) {
    const auto punch = PunchPoints(1.0f, {.punch = {0, 10, 0}, .vibrato = 4, .elasticity = 0.5f});
    // One second at vibrato 4 gives four swings and so five points, the first and last of them
    // zero offsets. The shake below gets 2 * 5 + 1 = 11.
    ASSERT_EQ(punch.size(), 5u);
    EXPECT_EQ(punch.front(), (Vector3{}));
    EXPECT_EQ(punch.back(), (Vector3{}));
    EXPECT_FLOAT_EQ(punch[1].y, 10);
    // Elasticity 0.5 alone would give -5; the swing also shrinks with time, to -3.75.
    EXPECT_FLOAT_EQ(punch[2].y, -3.75f) << "swings back half as far, shrinking";
    const auto shake = ShakePoints(2.0f, {.strength = {3, 3, 0}, .vibrato = 5}, 42);
    EXPECT_EQ(shake.size(), 11u);
    for (const Vector3& p : shake) {
        // The small margin over the strength of 3 allows for float rounding.
        EXPECT_LE(std::abs(p.x), 3.0001f);
        EXPECT_EQ(p.z, 0);
    }
    EXPECT_EQ(shake, ShakePoints(2.0f, {.strength = {3, 3, 0}, .vibrato = 5}, 42)) << "a seed repeats";

    Engine engine{EngineOptions{.fixedFrameTime = 0.25}};
    Node* n = Node::Create("bell");
    n->transform().SetLocalPosition({1, 2, 3});
    n->transform().SetLocalScale({2, 2, 2});
    // The three tweens share a node but use different channels, so none overwrites another.
    TweenPunch(*n, VibrationChannel::LocalScale, 1.0f, {.punch = {1, 1, 1}, .vibrato = 4}).SetEase(Ease::Linear);
    TweenShake(*n, VibrationChannel::LocalRotation, 1.0f, {.strength = {0, 0, 20}}).SetEase(Ease::Linear);
    TweenShake(*n, VibrationChannel::LocalPosition, 1.0f).SetEase(Ease::Linear);
    engine.Tick();
    // Points are offsets from the start: at 0.25 s the first swing adds its full 1 to the scale of
    // 2.
    EXPECT_FLOAT_EQ(n->transform().localScale().x, 3) << "the first punch at a quarter";
    EXPECT_NE(n->transform().localPosition(), (Vector3{1, 2, 3}));
    for (int i = 0; i < 3; ++i) engine.Tick();
    // Four ticks make the full second. The last offset is zero, so scale and position must match
    // their start exactly; rotation is compared by angle with a tolerance.
    EXPECT_EQ(n->transform().localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(n->transform().localPosition(), (Vector3{1, 2, 3}));
    EXPECT_NEAR(Quaternion::Angle(n->transform().localRotation(), Quaternion::identity()), 0, 1e-3);
    EXPECT_EQ(Tweens().CountTarget(n), 0);
    Node::DestroyImmediate(n);
}

} // namespace
} // namespace tb
