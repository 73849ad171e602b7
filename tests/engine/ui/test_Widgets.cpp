/*
 * Drives buttons, scroll views, sliders and event triggers with injected pointer input and stepped
 * frames, then compares the state, position or events that result. Each test builds a small node
 * tree under a canvas, with an event system where pointer or submit input has to reach a widget.
 * Injected input is handled during the following Step, so results are read after it. Callbacks
 * leave their traces in the shared UiJournal, a counter or a vector, which lets a test check order
 * and number as well as effect. The scroll tests share one fixture whose sizes explain their
 * expected positions.
 */
#include "tests/engine/ui/UiFixture.h"

#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

#include <gmock/gmock.h>

#include <cmath>

namespace tb::test {
namespace {

using ::testing::ElementsAre;

class Counter : public Declared<Counter> {
public:
    static constexpr const char* TypeName = "TestCounter";
    // The button finds its listener by this string, so it has to match the name given to
    // SetOnClickMethods.
    static void Declare(TypeBuilder<Counter>& t) { t.Method("Hit", &Counter::Hit); }
    void Hit(const std::string& arg) { UiJournal().push_back("persistent:" + arg); }
};

using WidgetTest = UiTest;

TEST_F(WidgetTest, ButtonClickRunsTemplateListenersThenRuntimeOnesCountedApart) {
    Node* canvas = MakeCanvas();
    MakeEventSystem();
    Node* n = MakeImage("btn", canvas, {100, 100});
    auto* button = n->AddComponent<Button>();
    auto* counter = n->AddComponent<Counter>();
    // The three lists pair up by position: entry 0 of each together means a call of Hit("a") on
    // counter.
    button->SetOnClickTargets({Handle<Object>(counter)});
    button->SetOnClickMethods({"Hit"});
    button->SetOnClickArguments({"a"});
    button->onClick.AddListener([] { UiJournal().push_back("runtime"); });
    EXPECT_EQ(button->onClick.GetPersistentEventCount(), 1);
    EXPECT_EQ(button->onClick.GetRuntimeEventCount(), 1);

    Click(Center(n));
    EXPECT_THAT(UiJournal(), ElementsAre("persistent:a", "runtime"));

    button->onClick.RemoveAllListeners();
    EXPECT_EQ(button->onClick.GetPersistentEventCount(), 1) << "template listeners stay";
    UiJournal().clear();
    Click(Center(n));
    EXPECT_THAT(UiJournal(), ElementsAre("persistent:a"));

    // Not interactable, directly or through a canvas group: no click.
    UiJournal().clear();
    // The button is made interactable again before the group is switched off, so the second silent
    // click tests the group alone.
    button->SetInteractable(false);
    Click(Center(n));
    button->SetInteractable(true);
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->interactable = false;
    Click(Center(n));
    EXPECT_TRUE(UiJournal().empty());
    group->interactable = true;
    Click(Center(n));
    EXPECT_THAT(UiJournal(), ElementsAre("persistent:a"));
}

TEST_F(WidgetTest, ColorTintFadesBetweenStatesOverFrames) {
    Node* canvas = MakeCanvas();
    MakeEventSystem();
    Node* n = MakeImage("btn", canvas, {100, 100});
    auto* button = n->AddComponent<Button>();
    auto* image = n->GetComponent<Image>();
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button->colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    // At 60 frames a second, 0.1 s is six frames: one step must land strictly between white and
    // 0.5, and ten more are enough to finish the fade.
    button->colors.fadeDuration = 0.1f;
    EXPECT_EQ(image->tintColor(), Color::white());

    Input::InjectDown(Center(n));
    Step();
    EXPECT_EQ(button->shownState(), SelectionState::Pressed);
    const float afterOne = image->tintColor().r;
    EXPECT_LT(afterOne, 1.0f);
    EXPECT_GT(afterOne, 0.5f);
    Step(10);
    EXPECT_NEAR(image->tintColor().r, 0.5f, 1e-5);

    // Released while still over it, and selected by the press.
    Input::InjectUp(Center(n));
    Step(10);
    EXPECT_EQ(button->shownState(), SelectionState::Selected);
    // With a fade duration of 0 the disabled color must be in place at once, so it is checked
    // without a Step in between.
    button->colors.fadeDuration = 0;
    button->SetInteractable(false);
    EXPECT_EQ(button->shownState(), SelectionState::Disabled);
    EXPECT_EQ(image->tintColor(), button->colors.disabledColor);
}

TEST_F(WidgetTest, SpriteSwapAndAnimationTransitions) {
    Node* canvas = MakeCanvas();
    MakeEventSystem();
    Node* n = MakeImage("btn", canvas, {100, 100});
    auto* button = n->AddComponent<Button>();
    auto* image = n->GetComponent<Image>();
    // 2 x 2 pixels of 4 bytes each make the 16 bytes of data.
    auto tex = std::make_shared<Texture>("t", 2, 2, std::vector<std::uint8_t>(16, 255));
    auto normal = std::make_shared<Sprite>("normal", tex, SpriteRect{0, 0, 2, 2}, std::array<float, 2>{.5f, .5f});
    auto pressed = std::make_shared<Sprite>("pressed", tex, SpriteRect{0, 0, 1, 1}, std::array<float, 2>{.5f, .5f});
    image->SetSprite(normal);
    button->transition = Transition::SpriteSwap;
    button->spriteState.pressedSprite = pressed;
    Input::InjectDown(Center(n));
    Step();
    EXPECT_EQ(image->overrideSprite(), pressed);
    // Only pressedSprite is set, so leaving the pressed state must drop the override instead of
    // keeping the last sprite shown.
    Input::InjectUp({1, 1});
    Step();
    EXPECT_EQ(image->overrideSprite(), normal) << "no sprite for the normal state: the image's own shows";

    button->transition = Transition::Animation;
    Input::InjectDown(Center(n));
    Step();
    EXPECT_EQ(button->lastAnimationTrigger(), "Pressed");
}

TEST_F(WidgetTest, SubmitClicksAndShowsPressedForTheFadeDuration) {
    Node* canvas = MakeCanvas();
    auto* es = MakeEventSystem();
    Node* n = MakeImage("btn", canvas, {100, 100});
    auto* button = n->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Submit acts on the selected object, so the selection has to come first.
    es->SetSelectedGameObject(n);
    Step();
    es->Submit();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->shownState(), SelectionState::Pressed);
    // No pointer release ends the pressed look here, time does: it is still shown after 3 frames
    // (0.05 s) and gone after 9 (0.15 s). The button keeps its default fade duration, so a default
    // outside that span would fail here.
    Step(3);
    EXPECT_EQ(button->shownState(), SelectionState::Pressed);
    Step(6);
    EXPECT_EQ(button->shownState(), SelectionState::Selected);
}

// A view 400 high over content 1200 high, which leaves 800 hidden. The content's y is therefore 0
// at the top and 800 at the bottom, while the vertical normalized position runs the other way,
// from 1 to 0.
class ScrollTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        canvas = MakeCanvas();
        MakeEventSystem();
        view = MakeImage("view", canvas, {400, 400});
        scroll = view->AddComponent<ScrollRect>();
        content = &RT(MakeRect("content", view, {0, 1200}));
        // The x anchors on both edges with a width of 0 make the content as wide as the view. The
        // y anchors and the pivot at 1 hang it from the top edge, which is what makes y = 0 mean
        // scrolled to the top.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({1, 1});
        content->SetPivot({0.5f, 1});
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        scroll->horizontal = false;
        scroll->onValueChanged.AddListener([this](Vector2 v) {
            ++changes;
            lastNormalized = v;
        });
    }
    float Y() const { return content->anchoredPosition().y; }

    Node* canvas = nullptr;
    Node* view = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    int changes = 0;
    Vector2 lastNormalized;
};

TEST_F(ScrollTest, InertiaDeceleratesAtTheRateEachFrame) {
    scroll->SetVelocity({0, 1000});
    const float dt = 1.0f / 60;
    // A second copy of the motion, computed here frame by frame. From 1000 units a second it
    // covers about 491 units and stops near frame 207, so 240 frames suffice and neither end of
    // the content interferes.
    float expectY = 0, v = 1000;
    float prevV = 1000;
    for (int frame = 0; frame < 240; ++frame) {
        Step();
        // The order matters: velocity is damped first, then cut to 0 below 1, and only then moves
        // the content. The first frame thus moves about 967 / 60 = 16.1 units, not 16.7, a
        // difference larger than the tolerance below.
        v *= std::pow(0.135f, dt);
        if (std::fabs(v) < 1) v = 0;
        expectY += v * dt;
        ASSERT_NEAR(Y(), expectY, 0.05f) << "frame " << frame;
        ASSERT_LE(scroll->velocity().y, prevV);
        prevV = scroll->velocity().y;
    }
    EXPECT_EQ(scroll->velocity().y, 0);
    EXPECT_GT(Y(), 400);
    EXPECT_LT(Y(), 800);
    const int before = changes;
    Step(5);
    EXPECT_EQ(changes, before) << "no movement, no value-changed event";
}

TEST_F(ScrollTest, ElasticContentReturnsWithoutOvershoot) {
    // Starts 150 units beyond the top edge, where nothing but the elastic pull moves the content.
    content->SetAnchoredPosition({0, -150});
    float prev = Y();
    for (int i = 0; i < 90; ++i) {
        Step();
        ASSERT_GE(Y(), prev - 1e-4) << "moves back monotonically";
        ASSERT_LE(Y(), 1e-3) << "never past the edge";
        prev = Y();
    }
    EXPECT_NEAR(Y(), 0, 0.5f);
    // Consistent with the position check: 0.5 units left over would be 0.5 / 800 = 0.0006 in
    // normalized terms.
    EXPECT_NEAR(lastNormalized.y, 1, 1e-3);
}

TEST_F(ScrollTest, ClampedContentStopsAtTheEnd) {
    scroll->movementType = MovementType::Clamped;
    // Fast enough to coast some 2450 units if nothing stopped it, so the end at 800 is certainly
    // reached.
    scroll->SetVelocity({0, 5000});
    for (int i = 0; i < 120; ++i) {
        Step();
        ASSERT_LE(Y(), 800 + 1e-3);
    }
    EXPECT_NEAR(Y(), 800, 1e-3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);
    // Half of the 800 hidden units is a y of 400.
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Y(), 400, 1e-3);
}

TEST_F(ScrollTest, DraggingMovesTheContentAndEveryMovementIsReported) {
    const Vector2 c = Center(view);
    Input::InjectDown(c);
    Step();
    // Ten moves of 20 units each: the first only starts the drag, the other nine carry the content
    // 9 * 20 = 180 units and report at least nine changes.
    for (int i = 1; i <= 10; ++i) {
        Input::InjectMove(c + Vector2{0, 20.0f * float(i)});
        Step();
    }
    EXPECT_TRUE(scroll->dragging());
    // The drag begins at the first move past the threshold; the content follows from there.
    EXPECT_NEAR(Y(), 180, 1e-3);
    EXPECT_GT(scroll->velocity().y, 0);
    EXPECT_GE(changes, 9);
    Input::InjectUp(c + Vector2{0, 200});
    Step();
    const float released = Y();
    Step(10);
    EXPECT_GT(Y(), released) << "inertia carries on after release";

    // Dragging past the top edge stretches less than the pointer moves.
    content->SetAnchoredPosition({0, 0});
    // Setting the position leaves the velocity from the released drag alive, so it is stopped
    // separately before the next drag is measured.
    scroll->StopMovement();
    Step();
    Input::InjectDown(c);
    Step();
    // The first move only gets the drag past its threshold. The second pulls 200 units beyond the
    // edge, of which between 50 and 150 may show.
    Input::InjectMove(c - Vector2{0, 20});
    Input::InjectMove(c - Vector2{0, 220});
    Step();
    EXPECT_LT(Y(), -50);
    EXPECT_GT(Y(), -150);
    Input::InjectUp(c - Vector2{0, 220});
    Step(120);
    EXPECT_NEAR(Y(), 0, 0.5f);

    // Moved by someone else: reported at the next frame as well.
    const int before = changes;
    // The position is set behind the ScrollRect's back, and exactly one event is expected for it,
    // carrying 1 - 300 / 800 = 0.625.
    content->SetAnchoredPosition({0, 300});
    Step();
    EXPECT_EQ(changes, before + 1);
    EXPECT_NEAR(lastNormalized.y, 1 - 300.0f / 800, 1e-4);
}

TEST_F(WidgetTest, HorizontalNormalizedPositionMapsTheHiddenWidth) {
    Node* canvas = MakeCanvas();
    Node* view = MakeImage("view", canvas, {400, 200});
    auto* scroll = view->AddComponent<ScrollRect>();
    auto& content = RT(MakeRect("content", view, {1400, 0}));
    content.SetAnchorMin({0, 0});
    content.SetAnchorMax({0, 1});
    content.SetPivot({0, 0.5f});
    content.SetAnchoredPosition({0, 0});
    scroll->content = &content;
    scroll->vertical = false;
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-5);
    struct Case { float normalized; float x; };
    // The hidden width is 1400 - 400 = 1000, and scrolling right moves the content left, so 0.25
    // gives x = -250. The setter does not clamp: 1.5 gives -1500 and reads back as 1.5. No frame
    // is stepped in between, so no elastic pull can disturb the readings.
    for (const Case c : {Case{1, -1000}, Case{0.5f, -500}, Case{0.25f, -250}, Case{1.5f, -1500}, Case{0, 0}}) {
        scroll->SetHorizontalNormalizedPosition(c.normalized);
        EXPECT_NEAR(content.anchoredPosition().x, c.x, 1e-3) << c.normalized;
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.normalized, 1e-4);
    }
    // Vertical scrolling is off: a vertical velocity does not move the content.
    scroll->movementType = MovementType::Unrestricted;
    // Movement is unrestricted by now, so no clamp or elastic pull could hide a vertical shift.
    scroll->SetVelocity({0, 500});
    Step(5);
    EXPECT_NEAR(content.anchoredPosition().y, 0, 1e-5);
}

TEST_F(WidgetTest, SliderClampsRoundsAndNotifiesOncePerChange) {
    Node* canvas = MakeCanvas();
    MakeEventSystem();
    Node* n = MakeRect("sld", canvas, {200, 20});
    Node* area = MakeRect("fill area", n, {0, 0});
    RT(area).SetAnchorMin({0, 0});
    RT(area).SetAnchorMax({1, 1});
    Node* fill = MakeImage("fill", area, {0, 0});
    auto* slider = n->AddComponent<Slider>();
    slider->fillRect = &RT(fill);
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    slider->SetMaxValue(10);
    // The second 4 changes nothing and stays silent, 25 is clamped to the maximum and reported as
    // 10, and the 2 is set without an event. The fill then ends at 2 / 10 of its area.
    slider->SetValue(4);
    slider->SetValue(4);
    slider->SetValue(25);
    slider->SetValueWithoutNotify(2);
    EXPECT_THAT(seen, ElementsAre(4, 10));
    EXPECT_FLOAT_EQ(slider->value(), 2);
    EXPECT_FLOAT_EQ(RT(fill).anchorMax().x, 0.2f);
    slider->SetWholeNumbers(true);
    slider->SetValue(3.6f);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    // A press on the track sets the value under the pointer.
    n->AddComponent<Image>();
    // The track is 200 wide, so 50 right of the center is 150 / 200 = 0.75 of the range, or 7.5,
    // which whole numbers round to 8.
    Input::InjectDown(Center(n) + Vector2{50, 0});
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 8);
    slider->SetInteractable(false);
    Input::InjectUp(Center(n) + Vector2{50, 0});
    // The earlier press is released first so that this is a new one. At a quarter of the track it
    // would give a value near 2.5 if the slider still listened.
    Input::InjectDown(Center(n) - Vector2{50, 0});
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 8);
}

TEST_F(WidgetTest, EventTriggerCallsTheEntriesOfEachKind) {
    Node* canvas = MakeCanvas();
    MakeEventSystem();
    Node* n = MakeImage("t", canvas, {100, 100});
    auto* trigger = n->AddComponent<EventTrigger>();
    trigger->Add(EventTriggerType::PointerDown, [](BaseEventData&) { UiJournal().push_back("down1"); });
    trigger->Add(EventTriggerType::PointerUp, [](BaseEventData&) { UiJournal().push_back("up"); });
    // Added after the up entry on purpose: entries of one kind run in the order they were added,
    // whatever was added between them.
    trigger->Add(EventTriggerType::PointerDown, [](BaseEventData&) { UiJournal().push_back("down2"); });
    Click(Center(n));
    EXPECT_THAT(UiJournal(), ElementsAre("down1", "down2", "up"));
}

} // namespace
} // namespace tb::test
