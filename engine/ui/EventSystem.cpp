/*
 * Delivers pointer, selection and navigation events to components that implement the matching
 * handler interface. Process feeds the frame's events to ProcessEvent, which refreshes the
 * pointer's state with a raycast, then runs hover and drag, and last the press, release or scroll.
 * State in pointers_ lasts between events, so the targets recorded by a press serve the later drag
 * and release steps. Each delivery goes through ExecuteEvents, which skips inactive nodes and
 * disabled components. Handlers can change the tree in mid-event, so targets are held as handles
 * and read again between steps.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIFrame.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <type_traits>

namespace tb {

namespace {
// Enabled systems in the order they were enabled, the last being the current one. A function-local
// static is built on first use, so no other static can reach it too early.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// With no engine the time stays 0, so repeated presses on one node have a gap of 0 and count as
// multiple clicks.
float UnscaledNow() {
    Engine* e = Engine::TryCurrent();
    return e != nullptr ? float(e->time().unscaledTime) : 0.0f;
}

// Mouse buttons use pointer ids -1, -2, -3 (primary, secondary, middle).
int MouseId(int button) { return -1 - button; }
} // namespace

// Read at call time: a Deselect handler still sees the old node here, a Select handler the new
// one.
Node* BaseEventData::selectedObject() const {
    EventSystem* es = EventSystem::current();
    return es != nullptr ? es->currentSelectedGameObject() : nullptr;
}

namespace {

// Every event kind in the order of EventKind: its handler interface, method and data type.
#define TB_EVENT_KINDS(X)                                                                       \
    X(PointerEnter, IPointerEnterHandler, OnPointerEnter, PointerEventData)                     \
    X(PointerExit, IPointerExitHandler, OnPointerExit, PointerEventData)                        \
    X(PointerDown, IPointerDownHandler, OnPointerDown, PointerEventData)                        \
    X(PointerUp, IPointerUpHandler, OnPointerUp, PointerEventData)                              \
    X(PointerClick, IPointerClickHandler, OnPointerClick, PointerEventData)                     \
    X(Drag, IDragHandler, OnDrag, PointerEventData)                                             \
    X(Drop, IDropHandler, OnDrop, PointerEventData)                                             \
    X(Scroll, IScrollHandler, OnScroll, PointerEventData)                                       \
    X(UpdateSelected, IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)                  \
    X(Select, ISelectHandler, OnSelect, BaseEventData)                                          \
    X(Deselect, IDeselectHandler, OnDeselect, BaseEventData)                                    \
    X(Move, IMoveHandler, OnMove, AxisEventData)                                                \
    X(InitializePotentialDrag, IInitializePotentialDragHandler, OnInitializePotentialDrag,      \
      PointerEventData)                                                                         \
    X(BeginDrag, IBeginDragHandler, OnBeginDrag, PointerEventData)                              \
    X(EndDrag, IEndDragHandler, OnEndDrag, PointerEventData)                                    \
    X(Submit, ISubmitHandler, OnSubmit, BaseEventData)                                          \
    X(Cancel, ICancelHandler, OnCancel, BaseEventData)

// Calls the handler on one component; false when it has none or the data is of another kind.
template <class Iface, class Data>
bool Call(Component* c, BaseEventData& data, void (Iface::*method)(Data&)) {
    // Component and the handler interface are unrelated types, so this is a cross cast that works
    // only through the object's dynamic type.
    auto* h = dynamic_cast<Iface*>(c);
    if (h == nullptr) return false;
    if constexpr (std::is_same_v<Data, BaseEventData>) {
        (h->*method)(data);
    } else {
        // Pointer and axis handlers need their own data type. Plain BaseEventData sent with such a
        // kind is turned down here rather than cast blindly.
        auto* typed = dynamic_cast<Data*>(&data);
        if (typed == nullptr) return false;
        (h->*method)(*typed);
    }
    return true;
}

// The event table expands to one case per kind, so a row added there reaches Deliver, Handles and
// the name list together.
bool Deliver(Component* c, BaseEventData& data, EventKind kind) {
    switch (kind) {
#define TB_DELIVER(Kind, Iface, Method, Data) \
    case EventKind::Kind: return Call<Iface, Data>(c, data, &Iface::Method);
        TB_EVENT_KINDS(TB_DELIVER)
#undef TB_DELIVER
    case EventKind::Count: break;
    }
    return false;
}

// Looks only at the interface, not at the data, so a component can pass this test and still refuse
// the call in Deliver.
bool Handles(Component* c, EventKind kind) {
    switch (kind) {
#define TB_HANDLES(Kind, Iface, Method, Data) \
    case EventKind::Kind: return dynamic_cast<Iface*>(c) != nullptr;
        TB_EVENT_KINDS(TB_HANDLES)
#undef TB_HANDLES
    case EventKind::Count: break;
    }
    return false;
}

} // namespace

std::string_view EventKindName(EventKind kind) noexcept {
#define TB_NAME(Kind, Iface, Method, Data) #Kind,
    static constexpr std::string_view kNames[] = {TB_EVENT_KINDS(TB_NAME)};
#undef TB_NAME
    // Catches a row missing from the table or the enum, but not two rows in the wrong order: names
    // are looked up by position.
    static_assert(std::size(kNames) == static_cast<std::size_t>(EventKind::Count));
    const int i = static_cast<int>(kind);
    return i >= 0 && i < static_cast<int>(EventKind::Count) ? kNames[i] : std::string_view("Unknown");
}

#undef TB_EVENT_KINDS

// Asks without calling anything. GetEventHandler relies on it to find a target before an event is
// sent.
bool ExecuteEvents::CanHandle(Node* node, EventKind kind) {
    if (node == nullptr || !node->activeInHierarchy()) return false;
    for (const auto& c : node->components())
        if (c->isActiveAndEnabled() && Handles(c.get(), kind)) return true;
    return false;
}

// The result tells whether a handler was found, not whether it succeeded: it stays true when a
// handler throws or is disabled before its turn.
bool ExecuteEvents::Execute(Node* node, BaseEventData& data, EventKind kind) {
    if (node == nullptr || !node->activeInHierarchy()) return false;
    // Handles, so a handler that destroys or disables a sibling is safe.
    std::vector<Handle<Component>> targets;
    for (const auto& c : node->components())
        if (c->isActiveAndEnabled() && Handles(c.get(), kind)) targets.emplace_back(c.get());
    for (const auto& h : targets) {
        Component* c = h.get();
        // An earlier handler in this loop may have destroyed or disabled this one since the list
        // was gathered.
        if (c == nullptr || !c->isActiveAndEnabled()) continue;
        // A standard exception is logged and the loop goes on, so the other handlers still run and
        // callers finish their own state changes, such as resetting selecting_.
        try {
            Deliver(c, data, kind);
        } catch (const std::exception& e) {
            Log::Failure("EventSystem: " + std::string(EventKindName(kind)) + " handler " + c->GetType().name() + " on " +
                             c->node()->name(),
                         e);
        }
    }
    return !targets.empty();
}

// The search begins at the node itself, so a hit on a label inside a button finds the button when
// the label has no handler of this kind.
Node* ExecuteEvents::GetEventHandler(Node* node, EventKind kind) {
    for (Node* n = node; n != nullptr; n = n->parent())
        if (CanHandle(n, kind)) return n;
    return nullptr;
}

// Only the nearest handling node gets the event; it doesn't travel further up. The returned node
// lets ProcessPress remember who took the press.
Node* ExecuteEvents::ExecuteHierarchy(Node* node, BaseEventData& data, EventKind kind) {
    Node* target = GetEventHandler(node, kind);
    if (target != nullptr) Execute(target, data, kind);
    return target;
}

void EventSystem::Declare(TypeBuilder<EventSystem>& t) {
    t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Doc("Screen pixels a press must move before a drag begins (default 10)")
        .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents)
        .Doc("Off: no move (navigation) events reach the selected node")
        .Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject)
        .Doc("Node selected when the event system starts (nil for none)");
}

// Disabling the newest system makes the one enabled before it current again.
EventSystem* EventSystem::current() noexcept {
    auto& s = Systems();
    return s.empty() ? nullptr : s.back();
}

void EventSystem::OnEnable() {
    EnsureUiAttached();
    // Erasing first keeps the list free of duplicates and moves a system enabled again to the end,
    // where it becomes current.
    std::erase(Systems(), this);
    Systems().push_back(this);
}

// Only pointer state is dropped; the selected node is kept for the next time the system is
// enabled.
void EventSystem::OnDisable() {
    std::erase(Systems(), this);
    // Pointers that were pressed or hovering lose their targets.
    pointers_.clear();
}

void EventSystem::Start() {
    if (Node* first = firstSelectedGameObject.get()) SetSelectedGameObject(first);
}

void EventSystem::SetSelectedGameObject(Node* node) {
    BaseEventData data;
    SetSelectedGameObject(node, data);
}

// Order matters: Deselect goes to the old node, then the new node is stored, then Select goes out.
// The selecting_ flag covers the whole span, so a handler that tries to change the selection
// inside it gets an error and no change.
void EventSystem::SetSelectedGameObject(Node* node, BaseEventData& data) {
    if (selecting_) {
        Log::Error("Attempting to select " + (node != nullptr ? node->name() : std::string("null")) +
                   " while already selecting an object.");
        return;
    }
    // Selecting the same node again sends nothing. A destroyed selection reads as null, so
    // clearing it is also silent.
    if (node == selected_.get()) return;
    selecting_ = true;
    Node* old = selected_.get();
    if (old != nullptr) ExecuteEvents::Execute(old, data, EventKind::Deselect);
    selected_ = node;
    if (node != nullptr) ExecuteEvents::Execute(node, data, EventKind::Select);
    selecting_ = false;
}

// Replaces whatever the caller's list held. The order given by UISystem is kept, and index records
// the place in it, 0 being the hit that RaycastFirst returns.
void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    std::vector<GraphicHit> hits;
    UISystem::Instance().RaycastAll(data.position, hits);
    results.clear();
    results.reserve(hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        RaycastResult r;
        r.node = hits[i].graphic->node();
        r.graphic = hits[i].graphic;
        r.depth = hits[i].depth;
        r.sortingOrder = hits[i].sortingOrder;
        r.index = static_cast<int>(i);
        r.screenPosition = data.position;
        results.push_back(r);
    }
}

RaycastResult EventSystem::RaycastFirst(Vector2 screenPoint) const {
    PointerEventData data;
    data.position = screenPoint;
    std::vector<RaycastResult> results;
    RaycastAll(data, results);
    return results.empty() ? RaycastResult{} : results.front();
}

// Answers from the hover state left by the last processed event, without a new raycast. A pointer
// that has no state counts as over nothing.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* d = pointerData(pointerId);
    return d != nullptr && d->pointerEnter.get() != nullptr;
}

// Uses find, so asking about an unknown pointer doesn't create its state as Data would.
const PointerEventData* EventSystem::pointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.get();
}

PointerEventData& EventSystem::Data(int pointerId) {
    auto& slot = pointers_[pointerId];
    if (!slot) {
        slot = std::make_unique<PointerEventData>();
        slot->pointerId = pointerId;
        // The inverse of MouseId: id -3 gives button 2. Ids of zero and above keep the default
        // button.
        if (pointerId < 0) slot->button = static_cast<InputButton>(-1 - pointerId);
    }
    return *slot;
}

// The delta must be taken before the position is overwritten: going from (10, 10) to (13, 14)
// gives (3, 4). Scroll is cleared so that it shows only during its own event.
void EventSystem::UpdatePointer(PointerEventData& data, Vector2 position) {
    data.Reset();
    data.delta = position - data.position;
    data.position = position;
    data.scrollDelta = {};
    data.pointerCurrentRaycast = RaycastFirst(position);
}

void EventSystem::ProcessEvent(const PointerInputEvent& e) {
    using T = PointerInputEvent::Type;
    const bool touch = e.type == T::TouchDown || e.type == T::TouchMove || e.type == T::TouchUp;
    if (!touch) {
        // Every mouse button shares the pointer position.
        const int pressedId = MouseId(std::clamp(e.button, 0, 2));
        // The primary button's state is refreshed on every mouse event, whichever button caused
        // it, so one raycast serves all buttons.
        PointerEventData& primary = Data(MouseId(0));
        UpdatePointer(primary, e.position);
        for (int b = 1; b < 3; ++b) {
            // Only buttons that already have state are updated; a button gets its entry on its
            // first event below.
            if (auto it = pointers_.find(MouseId(b)); it != pointers_.end()) {
                PointerEventData& d = *it->second;
                d.Reset();
                d.delta = primary.delta;
                d.position = primary.position;
                d.scrollDelta = {};
                d.pointerCurrentRaycast = primary.pointerCurrentRaycast;
            }
        }
        // Hover and drag come before the press or release, so both act with the pointer's targets
        // already at the new position.
        if (primary.IsPointerMoving()) {
            ProcessMove(primary);
            // Each mouse button can have its own drag, while hover is tracked on the primary
            // pointer alone during moves.
            for (auto& [id, d] : pointers_)
                if (id < 0) ProcessDrag(*d);
        }
        // An out-of-range button was clamped above, so button 7 ends up here as button 2, id -3.
        PointerEventData& data = Data(pressedId);
        // This entry may have been created just now, after the loop above, so it still needs the
        // shared position and hit.
        if (pressedId != MouseId(0) && (e.type == T::Down || e.type == T::Up)) {
            data.position = primary.position;
            data.delta = primary.delta;
            data.pointerCurrentRaycast = primary.pointerCurrentRaycast;
        }
        switch (e.type) {
        case T::Down: ProcessPress(data); break;
        case T::Up: ProcessRelease(data); break;
        case T::Scroll: {
            // Set after UpdatePointer, which would have zeroed it. Scrolls use the primary
            // pointer's data whatever button the event names.
            primary.scrollDelta = e.scroll;
            ExecuteEvents::ExecuteHierarchy(primary.pointerCurrentRaycast.node.get(), primary, EventKind::Scroll);
            break;
        }
        default: break;
        }
        return;
    }
    // Each touch has its own state, with the event's button field as its key.
    PointerEventData& data = Data(e.button);
    if (e.type == T::TouchDown) {
        // Storing the position first makes the delta in UpdatePointer zero, so a new touch doesn't
        // seem to have travelled from a default position.
        data.position = e.position;
        UpdatePointer(data, e.position);
        data.delta = {};
        ProcessPress(data);
        return;
    }
    UpdatePointer(data, e.position);
    if (data.IsPointerMoving()) {
        ProcessMove(data);
        ProcessDrag(data);
    }
    // The release comes after the final move and drag. It can set up hover again, so the exit must
    // follow it, and the erase must be last because data refers into the erased entry.
    if (e.type == T::TouchUp) {
        ProcessRelease(data);
        HandlePointerExitAndEnter(data, nullptr);
        pointers_.erase(e.button);
    }
}

void EventSystem::Process() {
    // Iterates over a copy, so input added by a handler can't disturb the loop.
    for (const PointerInputEvent& e : std::vector<PointerInputEvent>(Input::frameEvents())) ProcessEvent(e);
    // Read after the events, so a node selected during this frame gets its first update in the
    // same frame.
    if (Node* sel = selected_.get()) {
        BaseEventData data;
        ExecuteEvents::Execute(sel, data, EventKind::UpdateSelected);
    }
}

// Only clears the selection; selecting the pressed node is left to its handlers. A press on a
// child of the selected node finds that same node and keeps it, while a press on empty space finds
// null and deselects.
void EventSystem::DeselectIfSelectionChanged(Node* currentOverGo, BaseEventData& data) {
    Node* selectHandler = ExecuteEvents::GetEventHandler(currentOverGo, EventKind::Select);
    if (selectHandler != selected_.get()) SetSelectedGameObject(nullptr, data);
}

void EventSystem::ProcessPress(PointerEventData& data) {
    Node* currentOverGo = data.pointerCurrentRaycast.node.get();
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Must come before PointerDown: a handler that selects its own node there would otherwise lose
    // the selection straight away.
    DeselectIfSelectionChanged(currentOverGo, data);
    // A touch goes down without a move before it, so its hover begins here.
    if (data.pointerEnter.get() != currentOverGo) HandlePointerExitAndEnter(data, currentOverGo);

    Node* newPressed = ExecuteEvents::ExecuteHierarchy(currentOverGo, data, EventKind::PointerDown);
    Node* newClick = ExecuteEvents::GetEventHandler(currentOverGo, EventKind::PointerClick);
    // A node that handles clicks but not presses still becomes the pressed node, which lets its
    // clicks be counted and a later drag cancel them.
    if (newPressed == nullptr) newPressed = newClick;
    const float now = UnscaledNow();
    if (newPressed != nullptr && newPressed == data.lastPress.get()) {
        // Presses on one node at 1.0, 1.2 and 1.6 seconds give counts 1, 2 and 1: the gap of 0.2
        // is under the limit, the gap of 0.4 is not. The gap runs from the previous press, not
        // from the first.
        data.clickCount = (now - data.clickTime < 0.3f) ? data.clickCount + 1 : 1;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = newPressed;
    data.lastPress = newPressed;
    data.rawPointerPress = currentOverGo;
    data.pointerClick = newClick;

    // The drag target is fixed at the press and stays the same wherever the pointer goes.
    data.pointerDrag = ExecuteEvents::GetEventHandler(currentOverGo, EventKind::Drag);
    // Sent after useDragThreshold was set to true, so a handler can turn it off to make the drag
    // begin with the first movement.
    if (Node* drag = data.pointerDrag.get())
        ExecuteEvents::Execute(drag, data, EventKind::InitializePotentialDrag);
}

void EventSystem::ProcessRelease(PointerEventData& data) {
    Node* currentOverGo = data.pointerCurrentRaycast.node.get();
    // Goes to the node that was pressed, even when the pointer is now elsewhere. It is null if a
    // drag on another node has already ended the press.
    if (Node* press = data.pointerPress.get()) ExecuteEvents::Execute(press, data, EventKind::PointerUp);

    Node* clickHandler = ExecuteEvents::GetEventHandler(currentOverGo, EventKind::PointerClick);
    Node* click = data.pointerClick.get();
    // A click needs the same click handler under the pointer at press and release. Pressing one
    // button and letting go over another gives neither of them a click.
    if (click != nullptr && click == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute(click, data, EventKind::PointerClick);
    } else if (data.pointerDrag.get() != nullptr && data.dragging) {
        // Drop precedes EndDrag, so the receiving node can still read pointerDrag and dragging.
        ExecuteEvents::ExecuteHierarchy(currentOverGo, data, EventKind::Drop);
    }
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerClick = nullptr;
    // The drag fields are cleared only after this call, so an EndDrag handler still sees the drag
    // as running.
    if (Node* drag = data.pointerDrag.get(); drag != nullptr && data.dragging)
        ExecuteEvents::Execute(drag, data, EventKind::EndDrag);
    data.dragging = false;
    data.pointerDrag = nullptr;
    if (currentOverGo != data.pointerEnter.get()) {
        // Leaving everything first empties the hovered list, so the second call enters the whole
        // chain up to the root.
        HandlePointerExitAndEnter(data, nullptr);
        HandlePointerExitAndEnter(data, currentOverGo);
    }
}

void EventSystem::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.node.get());
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    Node* drag = data.pointerDrag.get();
    if (!data.IsPointerMoving() || drag == nullptr) return;
    if (!data.dragging) {
        const Vector2 d = data.pressPosition - data.position;
        const float threshold = float(pixelDragThreshold);
        // Compares squares, which avoids a root. With a threshold of 10, a move of (6, 8) gives
        // 100 and starts the drag, while (6, 7) gives 85 and waits. The distance is from the press
        // position, so small moves add up.
        if (!data.useDragThreshold || d.x * d.x + d.y * d.y >= threshold * threshold) {
            ExecuteEvents::Execute(drag, data, EventKind::BeginDrag);
            data.dragging = true;
        }
    }
    if (data.dragging) {
        // A drag taken by another node, such as a list around a button, ends the button's press
        // and rules out its click. When one node handles both, press and click stay possible.
        if (Node* press = data.pointerPress.get(); press != nullptr && press != drag) {
            ExecuteEvents::Execute(press, data, EventKind::PointerUp);
            data.eligibleForClick = false;
            data.pointerPress = nullptr;
            data.rawPointerPress = nullptr;
        }
        // Read again through the handle, since the BeginDrag or PointerUp handlers may have
        // destroyed the node.
        if (Node* d = data.pointerDrag.get()) ExecuteEvents::Execute(d, data, EventKind::Drag);
    }
}

void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, Node* newEnter) {
    // Covers a pointer that leaves everything and one whose entered node was destroyed. In the
    // second case its ancestors may still be in the hovered list and get their exit before the new
    // chain is entered.
    if (newEnter == nullptr || data.pointerEnter.get() == nullptr) {
        // Innermost first, the order the pointer leaves them in.
        auto hovered = data.hovered;
        // A root counts as 1 and a destroyed node as 0, so dead handles sort last, and Execute
        // ignores them.
        const auto depth = [](const Handle<Node>& h) {
            int d = 0;
            for (Node* n = h.get(); n != nullptr; n = n->parent()) ++d;
            return d;
        };
        std::stable_sort(hovered.begin(), hovered.end(),
                         [&](const Handle<Node>& x, const Handle<Node>& y) { return depth(x) > depth(y); });
        for (const auto& h : hovered) ExecuteEvents::Execute(h.get(), data, EventKind::PointerExit);
        data.hovered.clear();
        if (newEnter == nullptr) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    Node* old = data.pointerEnter.get();
    // Without this, each small move over one node would walk both ancestor chains for nothing.
    if (old == newEnter && newEnter != nullptr) return;
    // The nearest node above both: it and its ancestors stay hovered.
    Node* common = nullptr;
    // Going from A/B/C to A/D, the first ancestor of C that is also above D is A. C and B then get
    // an exit and D an enter, while A hears nothing.
    for (Node* a = old; a != nullptr && common == nullptr; a = a->parent())
        for (Node* b = newEnter; b != nullptr; b = b->parent())
            if (a == b) {
                common = a;
                break;
            }
    for (Node* t = old; t != nullptr && t != common; t = t->parent()) {
        ExecuteEvents::Execute(t, data, EventKind::PointerExit);
        std::erase_if(data.hovered, [&](const Handle<Node>& h) { return h.get() == t; });
    }
    // Set between the exits and the enters, so enter handlers already see the new node as entered.
    data.pointerEnter = newEnter;
    for (Node* t = newEnter; t != nullptr && t != common; t = t->parent()) {
        ExecuteEvents::Execute(t, data, EventKind::PointerEnter);
        // The list holds the whole entered chain, not just the innermost node, because a later
        // full exit has to reach each of them.
        data.hovered.emplace_back(t);
    }
}

// Goes to the selected node alone; its ancestors are not tried when it has no handler.
void EventSystem::Submit() {
    if (Node* sel = selected_.get()) {
        BaseEventData data;
        ExecuteEvents::Execute(sel, data, EventKind::Submit);
    }
}

void EventSystem::Cancel() {
    if (Node* sel = selected_.get()) {
        BaseEventData data;
        ExecuteEvents::Execute(sel, data, EventKind::Cancel);
    }
}

void EventSystem::Move(MoveDirection dir) {
    // This switch stops moves only; Submit and Cancel are still delivered.
    if (!sendNavigationEvents) return;
    if (Node* sel = selected_.get()) {
        AxisEventData data;
        data.moveDir = dir;
        // Indexed by the numeric value of MoveDirection, so the order must match that enum. Values
        // past the end are clamped to the zero vector.
        static constexpr Vector2 kVectors[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {0, 0}};
        data.moveVector = kVectors[std::clamp(static_cast<int>(dir), 0, 4)];
        ExecuteEvents::Execute(sel, data, EventKind::Move);
    }
}

} // namespace tb
