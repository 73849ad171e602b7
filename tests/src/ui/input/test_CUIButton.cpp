/*
 * Drives a button with injected mouse and touch input, one frame at a time, and checks what it
 * runs, shows and reports. Presses and touches pass through the event system, while state
 * displays, tint and click wiring are set directly on the component. Time is counted in frames of
 * 1/60 s, so a hold is a press followed by a number of steps. Callbacks leave their trace in
 * counters or in the shared journal, where their order can be read.
 */
#include "tests/src/ui/input/InputFixture.h"

#include "src/ui/input/CUIButton.h"

#include <gmock/gmock.h>

namespace tb::test {
namespace {

// A target for listeners wired by name: Declare makes Hit known under the string "Hit", which is
// how SetOnClickMethods refers to it.
class Counter : public Declared<Counter> {
public:
    static constexpr const char* TypeName = "TestButtonCounter";
    static void Declare(TypeBuilder<Counter>& t) { t.Method("Hit", &Counter::Hit); }
    void Hit(const std::string& arg) { UiJournal().push_back("template:" + arg); }
};

class ButtonTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        node = MakeImage("btn", canvas, {200, 100});
        button = node->AddComponent<CUIButton>();
        // One frame passes so that the button is laid out and running before a test touches it.
        Step();
    }
    [[nodiscard]] Vector2 Centre() const { return Center(node); }
    Node* node = nullptr;
    CUIButton* button = nullptr;
    int clicks = 0, longPresses = 0;
};

TEST_F(ButtonTest, LongPressRepeatsEveryFrameAndSwallowsTheClick) {
    button->AddClick([this] { ++clicks; }, false);
    button->AddLongPress([this] { ++longPresses; }, false);
    Press(Centre());
    // Press has already run one frame, so this makes 29 frames, or about 0.483 s.
    Step(28);
    EXPECT_EQ(longPresses, 0) << "not yet half a second";
    // 32 frames are about 0.533 s. The exact frame of the first call depends on rounding, so the
    // count is only required to be at least one.
    Step(3);
    const int first = longPresses;
    EXPECT_GE(first, 1);
    Step(10);
    EXPECT_EQ(longPresses, first + 10) << "once per frame while held";
    Release(Centre());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->m_IsStartPress);
    // The release puts the whole waiting time back, so the next hold starts from the full half
    // second.
    EXPECT_EQ(button->m_longPressTime, CUIButton::kLongPressTime);
    const int afterRelease = longPresses;
    Step(5);
    EXPECT_EQ(longPresses, afterRelease) << "the long press ended with the click";

    // Without a long-press callback a hold of any length still clicks.
    button->RemoveLongPress();
    Press(Centre());
    Step(60);
    Release(Centre());
    EXPECT_EQ(clicks, 1);
}

// The check is made at press and at release. Finger 1 lands on the button while finger 0 is held
// elsewhere, so neither the press nor its release counts.
TEST_F(ButtonTest, APressWithTwoFingersIsIgnoredUntilASingleFingerReleaseReArms) {
    button->transition = Transition::Animation;
    button->AddClick([this] { ++clicks; }, false);
    const Vector2 elsewhere{100, 100};
    Input::InjectTouchDown(0, elsewhere);
    Step();
    Input::InjectTouchDown(1, Centre());
    Step(3);
    EXPECT_FALSE(button->m_IsTriggerEvent);
    EXPECT_EQ(node->transform().localScale(), (Vector3{1, 1, 1})) << "no punch";
    EXPECT_NE(button->shownState(), SelectionState::Pressed) << "no visual press";
    Input::InjectTouchUp(1, Centre());
    Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->m_IsTriggerEvent) << "both fingers were down at that release";
    Input::InjectTouchUp(0, elsewhere);
    Step();
    // A single-finger release re-arms; the press after it works.
    Input::InjectTouchDown(0, Centre());
    Step();
    Input::InjectTouchUp(0, Centre());
    Step();
    EXPECT_TRUE(button->m_IsTriggerEvent);
    const int before = clicks;
    Input::InjectTouchDown(0, Centre());
    Step();
    EXPECT_EQ(button->shownState(), SelectionState::Pressed);
    Input::InjectTouchUp(0, Centre());
    Step();
    EXPECT_EQ(clicks, before + 1);
    // With multi-touch allowed the two-finger press is taken.
    button->AddClick([] {}, true);
    Input::InjectTouchDown(0, elsewhere);
    Step();
    Input::InjectTouchDown(1, Centre());
    Step();
    EXPECT_TRUE(button->m_IsTriggerEvent);
}

TEST_F(ButtonTest, ScalePunchOnlyInTheAnimationMode) {
    struct Case {
        Transition transition;
        // The punch adds a tenth: 1 + 0.1 × 0.802 = 1.0802 after one frame. Two frames are 0.033
        // s, past the 0.03 s duration, so the scale is the full 1.1.
        float afterOneFrame, afterTwoFrames;
    };
    // Out-quad over 0.03 s: one frame of 1/60 s is 5/9 of the way, eased to 0.802.
    const Case cases[] = {{Transition::Animation, 1.0802f, 1.1f}, {Transition::ColorTint, 1, 1}};
    for (const Case& c : cases) {
        button->transition = c.transition;
        // Press runs a frame itself, so the first comparison follows directly.
        Press(Centre());
        EXPECT_NEAR(node->transform().localScale().x, c.afterOneFrame, 1e-4);
        Step();
        EXPECT_NEAR(node->transform().localScale().y, c.afterTwoFrames, 1e-4);
        Release(Centre());
        EXPECT_EQ(node->transform().localScale(), (Vector3{1, 1, 1})) << "straight back to the rest scale";
        // Three more frames would show a punch that was still running after the release.
        Step(3);
        EXPECT_EQ(node->transform().localScale(), (Vector3{1, 1, 1}));
    }
    // The punch goes to `target` when set, relative to the rest scale.
    Node* icon = MakeRect("icon", node, {10, 10});
    button->target = icon;
    // The punch multiplies each axis of m_NormalSize: 2 × 1.1 = 2.2 for x and 1 × 1.1 = 1.1 for z.
    button->m_NormalSize = {2, 2, 1};
    button->transition = Transition::Animation;
    button->GoAnimation(0);
    Step(3);
    EXPECT_NEAR(icon->transform().localScale().x, 2.2f, 1e-4);
    EXPECT_NEAR(icon->transform().localScale().z, 1.1f, 1e-4);
}

TEST_F(ButtonTest, StateDisplaysAndTheirErrors) {
    Node* a = MakeRect("a", node, {1, 1});
    Node* b = MakeRect("b", node, {1, 1});
    Node* c = MakeRect("c", node, {1, 1});
    Node* other = MakeImage("btn2", canvas, {10, 10});
    auto* second = other->AddComponent<CUIButton>();
    // The group is set before the button's first frame, which then shows entry 0 and hides the
    // others.
    second->buttonStateGroup = {a, b, c};
    Step();
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(c->activeSelf());
    // An index below zero and one past the end have separate messages. Both leave the shown entry
    // and the index as they were.
    second->SetShowState(-1);
    EXPECT_TRUE(Logged("按钮状态索引值错误btn2", LogLevel::Error));
    second->SetShowState(3);
    EXPECT_TRUE(Logged("此按钮没有这个索引显示状态btn2", LogLevel::Error));
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(second->stateIndex(), 0);
    // Entry 0 is hidden behind the button's back. SetShowState(0) does not bring it back, because
    // 0 is already the current index.
    a->SetActive(false);
    second->SetShowState(0);
    EXPECT_FALSE(a->activeSelf()) << "the current index does nothing";
    second->SetStateIndex(2);
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(second->stateIndex(), 2);
}

TEST_F(ButtonTest, InteractableTintsTheTargetImage) {
    auto* image = node->GetComponent<Image>();
    button->targetImage = image;
    // Being not interactable turns the image opaque black, and being interactable turns it white;
    // the image's earlier colour is not kept.
    button->SetInteractable(false);
    EXPECT_EQ(image->color(), (Color{0, 0, 0, 1}));
    EXPECT_FALSE(button->interactable());
    button->SetInteractable(true);
    EXPECT_EQ(image->color(), (Color{1, 1, 1, 1}));
}

TEST_F(ButtonTest, ClicksRunTemplateListenersWithTheScriptsAndRefuseASecondWiring) {
    auto* counter = node->AddComponent<Counter>();
    // The three lists run in parallel: entry 0 of each gives the target, the method and its
    // argument.
    button->SetOnClickTargets({Handle<Object>(counter)});
    button->SetOnClickMethods({"Hit"});
    button->SetOnClickArguments({"a"});
    // The refusal rests on the template listener. The click below runs Hit alone, so neither
    // script callback was added.
    button->AddClick([] { UiJournal().push_back("script"); }, false);
    EXPECT_TRUE(Logged("此按钮已有点击事件--btn", LogLevel::Warning));
    button->AddClickTouch([] { UiJournal().push_back("script"); });
    EXPECT_TRUE(Logged("LLC_此按钮已有点击事件--btn", LogLevel::Warning));
    Click(Centre());
    EXPECT_THAT(UiJournal(), ::testing::ElementsAre("template:a"));

    button->SetOnClickTargets({});
    button->SetOnClickMethods({});
    button->SetOnClickArguments({});
    // With the template lists empty, AddClick is accepted. AddClickTouch then adds a second
    // callback behind it and switches multi-touch off again.
    button->AddClick([] { UiJournal().push_back("first"); }, true);
    EXPECT_TRUE(button->m_MultiTouchEnabled);
    button->AddClickTouch([] { UiJournal().push_back("second"); });
    EXPECT_FALSE(button->m_MultiTouchEnabled);
    button->AddLongPress([] {}, false);
    // A second long-press callback is reported, as the button already has one.
    button->AddLongPress([] {}, false);
    EXPECT_TRUE(Logged("LLC_此按钮已有长按事件--btn", LogLevel::Warning));
    // The journal still holds the entry of the earlier click.
    UiJournal().clear();
    Click(Centre());
    EXPECT_THAT(UiJournal(), ::testing::ElementsAre("first", "second"));
}

TEST_F(ButtonTest, DisableEndsThePressAndRestoresTheScale) {
    button->transition = Transition::Animation;
    button->AddLongPress([this] { ++longPresses; }, false);
    Press(Centre());
    // 41 frames are about 0.68 s, so the long press is already repeating when the node is
    // disabled.
    Step(40);
    EXPECT_TRUE(button->m_IsStartPress);
    // No release ever reaches the button, so the disable itself must end the press and undo the
    // punch.
    node->SetActive(false);
    EXPECT_FALSE(button->m_IsStartPress);
    EXPECT_EQ(button->m_pointerType, CUIButton::PointerType::Up);
    EXPECT_EQ(node->transform().localScale(), (Vector3{1, 1, 1}));
}

} // namespace
} // namespace tb::test
