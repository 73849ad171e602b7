/*
 * Gives the UI tests helpers that build node trees, inject pointer input and advance the engine,
 * and a shared journal in which handlers note what reached them. A test builds a canvas, attaches
 * EventLog to the nodes it watches, injects input, calls Step so the engine handles it, and
 * compares the journal with the expected sequence. The journal and the Input state are static and
 * outlive a test, so SetUp clears both first.
 */
#pragma once
// A real engine stepped at 1/60 s per frame, an overlay canvas on the default
// 1080 x 1920 screen, and a component that records the events it receives.

#include "engine/core/Node.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tb::test {

// The function-local static of an inline function is one vector for the whole program, so files
// that include this header share it, and entries stay until someone clears them.
inline std::vector<std::string>& UiJournal() {
    static std::vector<std::string> j;
    return j;
}

class EventLog : public Declared<EventLog>,
                 public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler,
                 public IPointerUpHandler, public IPointerClickHandler, public IInitializePotentialDragHandler,
                 public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IScrollHandler,
                 public ISelectHandler, public IDeselectHandler, public ISubmitHandler {
public:
    static constexpr const char* TypeName = "TestEventLog";
    // An entry is the node name, a dot and the event, such as "a.click", so watched nodes in one
    // test need distinct names.
    void Rec(const char* what) { UiJournal().push_back(node()->name() + "." + what); }
    void OnPointerEnter(PointerEventData&) override { Rec("enter"); }
    void OnPointerExit(PointerEventData&) override { Rec("exit"); }
    void OnPointerDown(PointerEventData&) override { Rec("down"); }
    void OnPointerUp(PointerEventData&) override { Rec("up"); }
    void OnPointerClick(PointerEventData&) override { Rec("click"); }
    void OnInitializePotentialDrag(PointerEventData&) override { Rec("initdrag"); }
    void OnBeginDrag(PointerEventData& e) override {
        Rec("begindrag");
        lastDelta = e.delta;
    }
    void OnDrag(PointerEventData& e) override {
        Rec("drag");
        lastDelta = e.delta;
    }
    void OnEndDrag(PointerEventData&) override { Rec("enddrag"); }
    void OnScroll(PointerEventData&) override { Rec("scroll"); }
    void OnSelect(BaseEventData&) override { Rec("select"); }
    void OnDeselect(BaseEventData&) override { Rec("deselect"); }
    void OnSubmit(BaseEventData&) override { Rec("submit"); }
    Vector2 lastDelta;
};

inline EngineOptions FixedStep() {
    EngineOptions o;
    o.fixedFrameTime = 1.0 / 60.0;
    return o;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        UiJournal().clear();
    }
    void TearDown() override { Input::Reset(); }

    // The cast is unchecked: the node must already carry a RectTransform, as nodes from MakeCanvas
    // and MakeRect do.
    static RectTransform& RT(Node* n) { return static_cast<RectTransform&>(n->transform()); }

    Node* MakeCanvas(const std::string& name = "Canvas", float scale = 1, int sorting = 0) {
        Node* n = Node::Create(name);
        n->ReplaceTransform<RectTransform>();
        Canvas* c = n->AddComponent<Canvas>();
        c->SetScaleFactor(scale);
        c->SetSortingOrder(sorting);
        return n;
    }
    // A rectangle of `size` centred on its parent's centre plus `pos`.
    static Node* MakeRect(const std::string& name, Node* parent, Vector2 size, Vector2 pos = {0, 0}) {
        Node* n = Node::Create(name, parent);
        auto& rt = n->ReplaceTransform<RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        return n;
    }
    static Node* MakeImage(const std::string& name, Node* parent, Vector2 size, Vector2 pos = {0, 0}) {
        Node* n = MakeRect(name, parent, size, pos);
        n->AddComponent<Image>();
        return n;
    }
    EventSystem* MakeEventSystem() { return Node::Create("EventSystem")->AddComponent<EventSystem>(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Tick();
    }
    // Moves there, presses and releases within one frame.
    void Click(Vector2 p) {
        // The three events are queued before the single tick, so move, press and release are
        // handled together.
        Input::InjectMove(p);
        Input::InjectDown(p);
        Input::InjectUp(p);
        Step();
    }
    // Screen point of a node's centre (the overlay canvas maps world units to pixels).
    static Vector2 Center(Node* n) {
        // Corners 0 and 2 are diagonal opposites, so their mean is the centre even for a turned
        // rectangle.
        auto c = RT(n).GetWorldCorners();
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }

    // GoogleTest builds a new fixture for each test, so the engine is fresh each time; it exists
    // before SetUp and is destroyed after TearDown.
    Engine engine{FixedStep()};
};

} // namespace tb::test
