#pragma once
// The event system: turns the frame's pointer input into interface events.
// Each pointer is hit-tested against every canvas; presses, releases, clicks,
// hover enter/exit, drags (after a threshold), scrolls and selection go to the
// nearest handler on the hit node or its ancestors.

#include "engine/core/Component.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Input.h"

#include <map>
#include <memory>
#include <vector>

namespace tb {

class EventSystem : public Declared<EventSystem> {
public:
    static constexpr const char* TypeName = "EventSystem";
    static void Declare(TypeBuilder<EventSystem>& t);

    // The most recently enabled event system, or null.
    [[nodiscard]] static EventSystem* current() noexcept;

    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;
    Handle<Node> firstSelectedGameObject;

    [[nodiscard]] Node* currentSelectedGameObject() const noexcept { return selected_.get(); }
    void SetSelectedGameObject(Node* node);
    void SetSelectedGameObject(Node* node, BaseEventData& data);
    [[nodiscard]] bool alreadySelecting() const noexcept { return selecting_; }

    // Every graphic under the pointer's position, nearest first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    [[nodiscard]] RaycastResult RaycastFirst(Vector2 screenPoint) const;
    [[nodiscard]] bool IsPointerOverGameObject(int pointerId = -1) const;

    // Handles one pointer event now (the frame's input step does this for injected events).
    void ProcessEvent(const PointerInputEvent& e);
    // The frame's input step: the injected events in order, then an update to the selection.
    void Process();

    // Keyboard / controller navigation on the selected object.
    void Submit();
    void Cancel();
    void Move(MoveDirection dir);

    // Pointer state, for tests and tools (null when that pointer was never seen).
    [[nodiscard]] const PointerEventData* pointerData(int pointerId) const;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    PointerEventData& Data(int pointerId);
    void UpdatePointer(PointerEventData& data, Vector2 position);
    void ProcessPress(PointerEventData& data);
    void ProcessRelease(PointerEventData& data);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandlePointerExitAndEnter(PointerEventData& data, Node* newEnter);
    void DeselectIfSelectionChanged(Node* currentOverGo, BaseEventData& data);

    std::map<int, std::unique_ptr<PointerEventData>> pointers_;
    Handle<Node> selected_;
    bool selecting_ = false;
};

} // namespace tb
