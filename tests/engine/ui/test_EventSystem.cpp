/*
 * Drives the event system with injected mouse, touch and scroll input and checks which nodes
 * receive which events, and in what order. The usual path is to build a canvas with images, attach
 * EventLog to the nodes of interest, inject input, step the engine and filter the journal with
 * Only. Two small components disturb that path, one by refusing raycasts and one by throwing from
 * its click handler. The last test calls RaycastAll directly and needs neither injected input nor
 * a step.
 */
#include "tests/engine/ui/UiFixture.h"

#include "engine/log/Log.h"
#include "engine/ui/Selectable.h"

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>

namespace tb::test {
namespace {

using ::testing::ElementsAre;

// Keeps the entries that end in the suffix, in journal order. The dot matters: ".click" matches
// clicks alone, while "drag" without a dot matches initdrag, begindrag, drag and enddrag.
std::vector<std::string> Only(const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& s : UiJournal())
        if (s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(s);
    return out;
}

// Refuses every point, so a hit on its node has to fall through to whatever lies behind.
class Veto : public Declared<Veto>, public ICanvasRaycastFilter {
public:
    static constexpr const char* TypeName = "TestVeto";
    bool IsRaycastLocationValid(Vector2) override { return false; }
};

// Its TypeName is part of the log message that the exception test compares, so renaming it breaks
// that test.
class Thrower : public Declared<Thrower>, public IPointerClickHandler {
public:
    static constexpr const char* TypeName = "TestThrower";
    void OnPointerClick(PointerEventData&) override { throw std::runtime_error("handler failed"); }
};

using EventSystemTest = UiTest;

TEST_F(EventSystemTest, ClicksGoToTheNearestAcceptingHandler) {
    struct Case {
        const char* name;
        // Runs after the tree is built and before the click, so a case can change the tree. The
        // holder node is not passed in; cases reach it as the parent of front.
        std::function<void(Node* canvas, Node* back, Node* front)> setup;
        const char* clicked;
    };
    const Case cases[] = {
        {"the later sibling is drawn on top", [](Node*, Node*, Node*) {}, "front.click"},
        {"raycast target off lets the hit through",
         [](Node*, Node*, Node* f) { f->GetComponent<Image>()->SetRaycastTarget(false); }, "back.click"},
        {"a group that does not block lets the hit through",
         [](Node*, Node*, Node* f) { f->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, "back.click"},
        {"a filter can veto the hit", [](Node*, Node*, Node* f) { f->AddComponent<Veto>(); }, "back.click"},
        {"a non-blocking group on an ancestor lets the hit through",
         [](Node*, Node*, Node* f) { f->parent()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, "back.click"},
        {"a group that ignores its parents is not blocked by them",
         [](Node*, Node*, Node* f) {
             // The parent is holder, which contains front but not back, so back stays clickable
             // behind it.
             f->parent()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
             f->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         "front.click"},
        {"an inactive node is not hit", [](Node*, Node*, Node* f) { f->SetActive(false); }, "back.click"},
        {"the handler may sit on an ancestor",
         [](Node*, Node*, Node* f) {
             Node* holder = f->parent();
             // Destroying at once removes the log from front before the click. The image on front
             // still takes the hit, and the click must then climb to holder, which has the
             // handler.
             Node::DestroyImmediate(f->GetComponent<EventLog>());
             holder->AddComponent<EventLog>();
         },
         "holder.click"},
        {"a canvas with a higher sorting order is on top",
         [this](Node*, Node*, Node*) {
             // Sorting order 5 beats the 0 of the first canvas, although this image is just 50 x
             // 50 and lies over two larger ones.
             Node* over = MakeCanvas("Overlay", 1, 5);
             MakeImage("top", over, {50, 50})->AddComponent<EventLog>();
         },
         "top.click"},
        {"a disabled raycaster switches its canvas off",
         [](Node* canvas, Node*, Node*) { canvas->AddComponent<GraphicRaycaster>()->SetEnabled(false); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiJournal().clear();
        Node* canvas = MakeCanvas();
        MakeEventSystem();
        // Back (200 x 200) and front (100 x 100) share the screen centre, so the click at (540,
        // 960) lies inside both and the case decides which one gets it.
        Node* back = MakeImage("back", canvas, {200, 200});
        back->AddComponent<EventLog>();
        Node* holder = MakeRect("holder", canvas, {100, 100});
        Node* front = MakeImage("front", holder, {100, 100});
        front->AddComponent<EventLog>();
        c.setup(canvas, back, front);
        Click({540, 960});
        // A null name means that no node may report a click.
        if (c.clicked != nullptr) EXPECT_THAT(Only(".click"), ElementsAre(c.clicked));
        else EXPECT_TRUE(Only(".click").empty());
        // The cases share one engine, so the roots of one case must go before the next begins.
        // "Overlay" exists in a single case, hence the null check.
        for (auto& root : std::vector<Node*>{canvas, Node::FindByName("EventSystem"), Node::FindByName("Overlay")})
            if (root != nullptr) Node::DestroyImmediate(root);
    }
}

TEST_F(EventSystemTest, AClickNeedsPressAndReleaseOnTheSameObject) {
    Node* canvas = MakeCanvas();
    MakeEventSystem();
    Node* a = MakeImage("a", canvas, {100, 100}, {-200, 0});
    Node* b = MakeImage("b", canvas, {100, 100}, {200, 0});
    a->AddComponent<EventLog>();
    b->AddComponent<EventLog>();
    // Press and release fall in separate frames, so the pointer has moved from a to b by the time
    // the release is handled.
    Input::InjectDown(Center(a));
    Step();
    Input::InjectMove(Center(b));
    Input::InjectUp(Center(b));
    Step();
    EXPECT_TRUE(Only(".click").empty());
    EXPECT_THAT(Only(".up"), ElementsAre("a.up"));
    // The 400 px move is far past the drag threshold, so the second frame begins, continues and
    // ends the drag. These events and the "up" go to a, where the press began, not to b under the
    // pointer.
    EXPECT_THAT(Only("drag"), ElementsAre("a.initdrag", "a.begindrag", "a.drag", "a.enddrag"));

    // A complete press on b afterwards shows that the abandoned one left no state that blocks a
    // click.
    UiJournal().clear();
    Input::InjectDown(Center(b));
    Step();
    Input::InjectUp(Center(b));
    Step();
    EXPECT_THAT(Only(".click"), ElementsAre("b.click"));
}

TEST_F(EventSystemTest, DragsStartOnlyPastTheThreshold) {
    Node* canvas = MakeCanvas();
    auto* es = MakeEventSystem();
    Node* a = MakeImage("a", canvas, {400, 400});
    a->AddComponent<EventLog>();
    const Vector2 p = Center(a);
    Input::InjectDown(p);
    Input::InjectMove(p + Vector2{6, 0});
    // The distance counts from the press and not from the last move: sqrt(36 + 49) is about 9.2,
    // although this step alone is 7 px.
    Input::InjectMove(p + Vector2{6, 7}); // 9.2 px from the press
    Step();
    EXPECT_TRUE(Only("begindrag").empty());
    // sqrt(36 + 64) is 10, and the drag starts here, so the threshold is inclusive.
    Input::InjectMove(p + Vector2{6, 8}); // exactly 10 px
    Step();
    EXPECT_THAT(Only("drag"), ElementsAre("a.initdrag", "a.begindrag", "a.drag"));
    // The delta is the movement since the previous position, (6, 8) - (6, 7) = (0, 1), and not the
    // whole way from the press.
    EXPECT_EQ(a->GetComponent<EventLog>()->lastDelta, (Vector2{0, 1}));
    // The id -1 selects the pointer that InjectDown and InjectMove drive; its data must still
    // describe the drag in progress.
    const PointerEventData* d = es->pointerData(-1);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->dragging);
    EXPECT_EQ(d->pressPosition, p);
    EXPECT_EQ(d->pointerDrag.get(), a);
    Input::InjectUp(p + Vector2{6, 8});
    Step();
    EXPECT_THAT(Only("enddrag"), ElementsAre("a.enddrag"));
    // Released on the pressed object after a drag: still a click.
    EXPECT_THAT(Only(".click"), ElementsAre("a.click"));
}

TEST_F(EventSystemTest, HoverEntersAndExitsUpToTheCommonAncestor) {
    Node* canvas = MakeCanvas();
    MakeEventSystem();
    Node* a = MakeImage("a", canvas, {100, 100}, {-200, 0});
    Node* b = MakeImage("b", canvas, {300, 300}, {200, 0});
    Node* inner = MakeImage("inner", b, {50, 50});
    for (Node* n : {a, b, inner}) n->AddComponent<EventLog>();
    Input::InjectMove(Center(a));
    Step();
    // This point is inside b, whose half size is 150, but outside inner, whose half size is 25, so
    // b is entered first and alone.
    Input::InjectMove(Center(b) + Vector2{100, 100});
    Step();
    Input::InjectMove(Center(inner));
    Step();
    Input::InjectMove({5, 5});
    Step();
    // Going from b to inner logs no "b.exit", because b is an ancestor of inner and stays hovered.
    // Leaving for empty space exits the innermost node first, then its parent.
    EXPECT_THAT(UiJournal(), ElementsAre("a.enter", "a.exit", "b.enter", "inner.enter", "inner.exit", "b.exit"));
}

TEST_F(EventSystemTest, PressSelectsAndPressElsewhereDeselects) {
    Node* canvas = MakeCanvas();
    auto* es = MakeEventSystem();
    Node* btn = MakeImage("btn", canvas, {100, 100});
    btn->AddComponent<Button>();
    Click(Center(btn));
    EXPECT_EQ(es->currentSelectedGameObject(), btn);
    EXPECT_TRUE(btn->GetComponent<Button>()->hasSelection());
    // The button covers 100 x 100 px around the screen centre, so (5, 5) presses on nothing and
    // must clear the selection.
    Click({5, 5});
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(btn->GetComponent<Button>()->hasSelection());
}

TEST_F(EventSystemTest, ScrollAndTouchesAreRouted) {
    Node* canvas = MakeCanvas();
    MakeEventSystem();
    Node* a = MakeImage("a", canvas, {100, 100}, {-200, 0});
    Node* b = MakeImage("b", canvas, {100, 100}, {200, 0});
    a->AddComponent<EventLog>();
    b->AddComponent<EventLog>();
    Input::InjectScroll(Center(a), {0, 1});
    Step();
    EXPECT_THAT(Only(".scroll"), ElementsAre("a.scroll"));

    UiJournal().clear();
    // Two fingers go down in the same frame on different nodes, so each touch needs its own press
    // state for both clicks to come out.
    Input::InjectTouchDown(0, Center(a));
    Input::InjectTouchDown(1, Center(b));
    Step();
    EXPECT_EQ(Input::touchCount(), 2);
    Input::InjectTouchUp(0, Center(a));
    Input::InjectTouchUp(1, Center(b));
    Step();
    EXPECT_EQ(Input::touchCount(), 2) << "ended touches are still reported in the frame they end";
    // One more tick without input drops the ended touches from the count.
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THAT(Only(".click"), ElementsAre("a.click", "b.click"));
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    Node* canvas = MakeCanvas();
    MakeEventSystem();
    Node* a = MakeImage("a", canvas, {100, 100});
    // Both click handlers sit on the same node, so the exception from this one must not keep the
    // click from the log.
    a->AddComponent<Thrower>();
    a->AddComponent<EventLog>();
    std::vector<std::string> logged;
    // The listener holds a reference to a local vector, so it has to be removed before the test
    // returns. Filtering by level keeps other messages out of the comparison.
    const int id = Log::AddListener([&](const std::string& t, const std::string&, LogLevel l) {
        if (l == LogLevel::Exception) logged.push_back(t);
    });
    Click(Center(a));
    Log::RemoveListener(id);
    EXPECT_THAT(Only(".click"), ElementsAre("a.click"));
    // The message names the event, the handler type, the node and the text of the exception.
    EXPECT_THAT(logged, ElementsAre("EventSystem: PointerClick handler TestThrower on a: handler failed"));
}

TEST_F(EventSystemTest, PointerInputWithoutAnEventSystemGetsOne) {
    Node* canvas = MakeCanvas();
    MakeImage("a", canvas, {100, 100})->AddComponent<EventLog>();
    // A tick without input comes first, to show that it is the pointer input that brings the event
    // system into being.
    Step();
    EXPECT_EQ(EventSystem::current(), nullptr) << "no input, no event system";
    Click({540, 960});
    ASSERT_NE(EventSystem::current(), nullptr);
    EXPECT_EQ(EventSystem::current()->node()->name(), "EventSystem");
    EXPECT_THAT(Only(".click"), ElementsAre("a.click"));
}

TEST_F(EventSystemTest, RaycastAllListsHitsNearestFirst) {
    Node* canvas = MakeCanvas();
    auto* es = MakeEventSystem();
    MakeImage("bottom", canvas, {300, 300});
    Node* mid = MakeImage("mid", canvas, {200, 200});
    MakeImage("top", mid, {100, 100});
    PointerEventData data;
    data.position = {540, 960};
    std::vector<RaycastResult> hits;
    es->RaycastAll(data, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].node->name(), "top");
    EXPECT_EQ(hits[1].node->name(), "mid");
    EXPECT_EQ(hits[2].node->name(), "bottom");
    // 120 px from the centre is outside top (50) and mid (100) but inside bottom (150). A size of
    // 1 also shows that the call replaces the earlier contents of the vector.
    data.position = {540 + 120, 960};
    es->RaycastAll(data, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].node->name(), "bottom");

    // A bar turned a quarter round and scaled: hit where it is drawn, not where it would be unturned.
    Node* bar = MakeImage("bar", canvas, {200, 20}, {0, 400});
    // The bar is 200 x 20 around (540, 1360). Scaled by 1.5 along its own length and turned, it
    // covers 300 px vertically, y from 1210 to 1510, and 20 px horizontally.
    RT(bar).SetLocalEulerAngles({0, 0, 90});
    RT(bar).SetLocalScale({1.5f, 1, 1});
    const auto names = [&](Vector2 p) {
        data.position = p;
        es->RaycastAll(data, hits);
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h.node->name());
        return out;
    };
    // y = 1500 is inside the turned bar and 1520 is past its end. x = 620 would hit the unturned
    // bar but misses the turned one. The three points also lie above the other images, whose top
    // edge is at 1110.
    EXPECT_THAT(names({540, 960 + 400 + 140}), ElementsAre("bar"));
    EXPECT_TRUE(names({540, 960 + 400 + 160}).empty());
    EXPECT_TRUE(names({540 + 80, 960 + 400}).empty());
}

} // namespace
} // namespace tb::test
