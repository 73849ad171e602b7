// The tween-driven decorations stepped frame by frame on a real engine.

#include "src/ui/effects/CTweenAnimations.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tb {
namespace {

// The engine advances exactly 0.025 s per Tick, so a time in these tests is a number of frames:
// Step(20) is half a second. Warnings are collected because the guide finger reports its disable
// and destroy through them.
class TweenAnimations : public ::testing::Test {
protected:
    void SetUp() override {
        // The listener captures this fixture, so TearDown has to remove it before the fixture goes
        // away.
        log = Log::AddListener([this](const std::string& text, const std::string&, LogLevel level) {
            if (level == LogLevel::Warning) warnings.push_back(text);
        });
    }
    void TearDown() override { Log::RemoveListener(log); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick();
    }
    // Signed z rotation in degrees (-180, 180].
    static float Z(Node* n) {
        // Euler angles come back as 0 to 360. Folding the upper half makes 350 read as -10, so a
        // swing to either side of rest stays close to zero.
        const float z = n->transform().localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }

    Engine engine{EngineOptions{.fixedFrameTime = 0.025}};  // 40 frames a second
    std::vector<std::string> warnings;
    int log = 0;
};

TEST_F(TweenAnimations, BubblePopsInThenRocksForOnePointFiveNineSecondsEveryEightSeconds) {
    Node* n = Node::Create("bubble");
    n->SetActive(false);
    auto* group = n->AddComponent<CanvasGroup>();
    auto* bubble = n->AddComponent<CBuildBubbleShakeAnimation>();
    n->SetActive(true);
    EXPECT_EQ(n->transform().localScale().x, 0);
    EXPECT_EQ(group->alpha(), 0);
    // The first stage ends here, with full alpha and the height stretched to twice its rest size.
    Step(6);  // 0.15 s
    EXPECT_NEAR(group->alpha(), 1, 1e-4);
    EXPECT_NEAR(n->transform().localScale().y, 2, 1e-4);
    Step(25);  // 0.775 s: the squash ends at rest
    const Vector3 rest = n->transform().localScale();
    EXPECT_NEAR(rest.x, 1, 1e-4);
    EXPECT_NEAR(rest.y, 1, 1e-4);

    // Record z per frame: still for the second's wait, then the rock, then 8 s of rest, again.
    std::vector<float> z;
    // 520 frames are 13 s. One cycle needs about 1 + 1.59 + 8 = 10.59 s, so the start of the
    // second rock falls inside the recording.
    for (int i = 0; i < 40 * 13; ++i) {
        Step();
        z.push_back(Z(n));
    }
    // Angles within a thousandth of a degree count as still, so float noise is not taken for
    // movement.
    const auto moving = [&](std::size_t i) { return std::fabs(z[i]) > 1e-3f; };
    std::size_t first = 0;
    while (first < z.size() && !moving(first)) ++first;
    std::size_t last = first;
    // The rock swings through zero, so one still frame does not mean it has ended. The scan covers
    // 80 frames, or 2 s, and keeps the last moving one. That window is longer than the 1.59 s rock
    // and far shorter than the 8 s rest, so it can't reach the next rock.
    for (std::size_t i = first; i < first + 80; ++i)
        if (moving(i)) last = i;
    std::size_t again = last + 1;
    while (again < z.size() && !moving(again)) ++again;
    // The tolerance of 0.06 s is a little over two frames, since starts and ends are seen only at
    // frame boundaries.
    EXPECT_NEAR(first * 0.025, 1.0, 0.06) << "a second's wait after the pop-in";
    EXPECT_NEAR((last + 1 - first) * 0.025, 1.59, 0.06) << "the rock";
    EXPECT_NEAR((again - last - 1) * 0.025, 8.0, 0.06) << "the rest";
    float peak = 0;
    for (std::size_t i = first; i <= last; ++i) peak = std::max(peak, z[i]);
    EXPECT_NEAR(peak, 13, 0.2);
    EXPECT_TRUE(bubble->m_TweenSequence.IsActive());

    n->SetActive(false);
    EXPECT_FALSE(bubble->m_TweenSequence.IsActive()) << "killed and forgotten on disable";
    // No tween may keep the node as its target, because the node is destroyed next.
    EXPECT_EQ(Tweens().CountTarget(n), 0);
    Node::DestroyImmediate(n);
}

TEST_F(TweenAnimations, BubbleWithoutShakeStopsAfterThePopInAndDisablingFreezesIt) {
    Node* n = Node::Create("bubble");
    n->SetActive(false);
    n->AddComponent<CanvasGroup>();
    auto* bubble = n->AddComponent<CBuildBubbleShakeAnimation>();
    bubble->isShake = false;
    n->SetActive(true);
    // 3 s run well past the pop-in and the second's wait that would come before a rock.
    Step(40 * 3);
    EXPECT_FLOAT_EQ(Z(n), 0);
    EXPECT_FALSE(bubble->m_TweenSequence.IsActive());

    // Disabled during the pop-in: it stays at the scale it reached; enabled again it restarts from 0.
    n->SetActive(false);
    n->SetActive(true);
    // 0.075 s is halfway through the first 0.15 s stage, so the scale is between its start and its
    // peak.
    Step(3);
    n->SetActive(false);
    const Vector3 frozen = n->transform().localScale();
    EXPECT_GT(frozen.y, 0);
    // Ten more frames would show a tween that had outlived the disable.
    Step(10);
    EXPECT_EQ(n->transform().localScale(), frozen);
    n->SetActive(true);
    EXPECT_EQ(n->transform().localScale(), (Vector3{0, 0, 0}));
    Node::DestroyImmediate(n);
}

// Three loops run side by side, each taking 0.5 s, or 20 frames, per direction. They are checked
// at the far end and again at the start.
TEST_F(TweenAnimations, LoopingRotationAndScaleYoyo) {
    Node* r = Node::Create("r");
    // The rotation's fields are set while its node is inactive, so the enable already finds them
    // and places the node at startEuler.
    r->SetActive(false);
    auto* rot = r->AddComponent<CFBLoopRotateTween>();
    rot->startEuler = {0, 0, 10};
    rot->endEuler = {0, 0, 50};
    rot->time = 0.5f;
    r->SetActive(true);
    EXPECT_NEAR(Z(r), 10, 1e-3);
    Node* s = Node::Create("s");
    auto* scale = s->AddComponent<CLoopScaleTween>();
    scale->scaleNum = 0.5f;
    Node* fb = Node::Create("fb");
    fb->AddComponent<CFBLoopScaleTween>()->ease = 1;
    Step(20);  // 0.5 s
    EXPECT_NEAR(Z(r), 50, 1e-2);
    EXPECT_NEAR(s->transform().localScale().x, 0.5f, 1e-4);
    EXPECT_NEAR(fb->transform().localScale().x, 0.95f, 1e-4);
    Step(10);  // 0.75 s: on the way back
    // Halfway back from 0.95 to 1 is 0.975, so with ease 1 the scale follows a straight line.
    EXPECT_NEAR(fb->transform().localScale().x, 0.975f, 1e-4);
    Step(10);
    EXPECT_NEAR(Z(r), 10, 1e-2);
    EXPECT_NEAR(s->transform().localScale().x, 1, 1e-4);
    r->SetActive(false);
    EXPECT_FALSE(rot->m_Tweener.IsActive());
    for (Node* n : {r, s, fb}) Node::DestroyImmediate(n);
}

TEST_F(TweenAnimations, GuideFingerTapsAndRipplesBuiltOncePerEnable) {
    Node* guide = Node::Create("guide");
    guide->SetActive(false);
    // The component is handed no references here; its two parts are children named img_finger and
    // img_circle.
    Node* finger = Node::Create("img_finger", guide);
    Node* circle = Node::Create("img_circle", guide);
    auto* image = circle->AddComponent<Image>();
    auto* anim = guide->AddComponent<CGuideFingerAnimation>();
    guide->SetActive(true);
    EXPECT_EQ(finger->transform().localPosition(), (Vector3{10, -10, 0}));
    EXPECT_EQ(circle->transform().localScale(), (Vector3{0, 0, 0}));
    const auto id = anim->m_fingerSequence.Id();
    // OnEnable is called directly to get a second enable with no disable between. The unchanged Id
    // shows that the running sequence was kept and not replaced by a second one.
    anim->OnEnable();  // enabled again without a disable: nothing new
    EXPECT_EQ(anim->m_fingerSequence.Id(), id);
    Step(20);  // 0.5 s
    EXPECT_NEAR(finger->transform().localPosition().x, -10, 1e-4);
    EXPECT_EQ(circle->transform().localScale().x, 0) << "the ripple waits 0.51 s";
    // The ripple began at 0.51 s, so after 0.49 s it is almost fully grown and almost transparent,
    // while the finger is back at its starting height.
    Step(20);  // 1.0 s
    EXPECT_NEAR(finger->transform().localPosition().y, -10, 1e-2);
    EXPECT_GT(circle->transform().localScale().x, 1.4f);
    EXPECT_LT(image->color().a, 0.1f);
    Step(1);  // 1.025 s: the ripple has ended and reset
    EXPECT_EQ(circle->transform().localScale().x, 0);
    EXPECT_EQ(image->color().a, 1);
    // At 1.075 s the finger has left x = 10 again, so its sequence loops.
    Step(2);
    EXPECT_LT(finger->transform().localPosition().x, 10) << "the finger taps again";

    guide->SetActive(false);
    // Comparing the whole list also proves that building and running the sequences logged no
    // warning.
    EXPECT_EQ(warnings, (std::vector<std::string>{"消耗"}));
    EXPECT_FALSE(anim->m_fingerSequence.IsActive());
    EXPECT_FALSE(anim->m_circleSequence.IsActive());
    guide->SetActive(true);
    EXPECT_TRUE(anim->m_fingerSequence.IsActive()) << "built again";
    Node::DestroyImmediate(guide);
    // The last entry is compared because the enable and disable cycle before it may add entries of
    // its own.
    EXPECT_EQ(warnings.back(), "消耗 OnDestroy");
}

// The line grows for 0.25 s, the price shrinks for 0.15 s and grows back for 0.15 s, which makes
// 0.55 s.
TEST_F(TweenAnimations, DiscountStrikesThroughThenFlipsTheTextInPointFiveFiveSeconds) {
    Node* price = Node::Create("price");
    auto* text = price->AddComponent<Text>();
    Node* line = Node::Create("line", price);
    // The line starts hidden, and PlayAnimation itself has to show it at zero width.
    line->SetActive(false);
    auto* anim = price->AddComponent<CTextDiscountAnimation>();
    anim->readLineObject = Handle<Node>(line);
    anim->PlayAnimation(0, "$10", "$5");
    EXPECT_EQ(text->text(), "$10");
    EXPECT_TRUE(line->activeSelf());
    EXPECT_EQ(line->transform().localScale().x, 0);
    Step(5);  // 0.125 s: linear
    EXPECT_NEAR(line->transform().localScale().x, 0.5f, 1e-4);
    Step(5);  // 0.25 s
    EXPECT_FALSE(line->activeSelf());
    EXPECT_NEAR(line->transform().localScale().x, 1, 1e-4);
    Step(6);  // 0.4 s
    // The text changes at the moment the scale is zero, so the swap can't be seen.
    EXPECT_NEAR(price->transform().localScale().x, 0, 1e-4);
    EXPECT_EQ(text->text(), "$5");
    // 21 frames are 0.525 s, just short of the end.
    Step(5);
    EXPECT_TRUE(anim->m_Sequence.IsActive());
    Step(1);  // 0.55 s, within float rounding of the frame times
    EXPECT_NEAR(price->transform().localScale().x, 1, 1e-4);
    // The sum of the frame times may fall slightly below 0.55, so the end of the sequence is
    // checked one frame later.
    Step(1);
    EXPECT_FALSE(anim->m_Sequence.IsActive());
    Node::DestroyImmediate(price);
}

} // namespace
} // namespace tb
