#pragma once
// Pointer and navigation events, the handler interfaces components implement
// to receive them, and the routing that finds a handler on a node or its ancestors.

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

#include <string_view>
#include <vector>

namespace tb {

class Node;
class Graphic;
class EventSystem;

struct RaycastResult {
    Handle<Node> node;
    Graphic* graphic = nullptr; // valid during the frame it was taken
    int depth = 0;
    int sortingOrder = 0;
    int index = 0;
    Vector2 screenPosition;
    [[nodiscard]] bool isValid() const noexcept { return node.get() != nullptr; }
};

class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    [[nodiscard]] bool used() const noexcept { return used_; }
    void Use() noexcept { used_ = true; }
    void Reset() noexcept { used_ = false; }
    [[nodiscard]] Node* selectedObject() const;

private:
    bool used_ = false;
};

enum class InputButton : int { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public BaseEventData {
public:
    int pointerId = -1;          // -1: the mouse's primary button; touches count from 0
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    InputButton button = InputButton::Left;
    Handle<Node> pointerEnter;
    Handle<Node> pointerPress;   // the node that received the press (or would get the click)
    Handle<Node> lastPress;
    Handle<Node> rawPointerPress;
    Handle<Node> pointerDrag;
    Handle<Node> pointerClick;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Handle<Node>> hovered;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool dragging = false;
    int clickCount = 0;
    float clickTime = 0;

    [[nodiscard]] bool IsPointerMoving() const noexcept { return delta.x != 0 || delta.y != 0; }
    [[nodiscard]] bool IsScrolling() const noexcept { return scrollDelta.x != 0 || scrollDelta.y != 0; }
};

enum class MoveDirection : int { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
public:
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

// Event kinds, in the order of the event trigger's entries.
enum class EventKind : int {
    PointerEnter = 0, PointerExit, PointerDown, PointerUp, PointerClick, Drag, Drop, Scroll,
    UpdateSelected, Select, Deselect, Move, InitializePotentialDrag, BeginDrag, EndDrag, Submit, Cancel,
    Count
};
[[nodiscard]] std::string_view EventKindName(EventKind kind) noexcept;

struct IEventSystemHandler { virtual ~IEventSystemHandler() = default; };
struct IPointerEnterHandler : virtual IEventSystemHandler { virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler : virtual IEventSystemHandler { virtual void OnPointerExit(PointerEventData&) = 0; };
struct IPointerDownHandler : virtual IEventSystemHandler { virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler : virtual IEventSystemHandler { virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler : virtual IEventSystemHandler { virtual void OnPointerClick(PointerEventData&) = 0; };
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
    virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler { virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler : virtual IEventSystemHandler { virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler : virtual IEventSystemHandler { virtual void OnEndDrag(PointerEventData&) = 0; };
struct IDropHandler : virtual IEventSystemHandler { virtual void OnDrop(PointerEventData&) = 0; };
struct IScrollHandler : virtual IEventSystemHandler { virtual void OnScroll(PointerEventData&) = 0; };
struct IUpdateSelectedHandler : virtual IEventSystemHandler { virtual void OnUpdateSelected(BaseEventData&) = 0; };
struct ISelectHandler : virtual IEventSystemHandler { virtual void OnSelect(BaseEventData&) = 0; };
struct IDeselectHandler : virtual IEventSystemHandler { virtual void OnDeselect(BaseEventData&) = 0; };
struct IMoveHandler : virtual IEventSystemHandler { virtual void OnMove(AxisEventData&) = 0; };
struct ISubmitHandler : virtual IEventSystemHandler { virtual void OnSubmit(BaseEventData&) = 0; };
struct ICancelHandler : virtual IEventSystemHandler { virtual void OnCancel(BaseEventData&) = 0; };

// Delivery of events to components.
struct ExecuteEvents {
    // Calls the handler of `kind` on every active, enabled component of the node
    // that has one. A handler that throws is logged; the others still run.
    // Returns whether any handler was found.
    static bool Execute(Node* node, BaseEventData& data, EventKind kind);
    // The node itself or its nearest ancestor with a handler of `kind`, or null.
    [[nodiscard]] static Node* GetEventHandler(Node* node, EventKind kind);
    // Execute on GetEventHandler's node; returns that node or null.
    static Node* ExecuteHierarchy(Node* node, BaseEventData& data, EventKind kind);
    [[nodiscard]] static bool CanHandle(Node* node, EventKind kind);
};

} // namespace tb
