/*
 * Declares UI components driven from outside through virtual handlers: pointer and drag events
 * move a slider's value, layout calls resize a rectangle, and input events are handed to
 * registered callbacks. The slider's two public value setters share one private Set and differ
 * just in its notify flag. The fitter's setters store a mode and mark the layout dirty, and the
 * resizing itself belongs to the later layout calls, one per axis. The trigger component turns
 * each handler call into an event kind and passes it to a single private dispatcher.
 */
#pragma once
// Slider, content-size fitter and event trigger.

#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <functional>
#include <vector>

namespace tb {

// Horizontal directions are 0 and 1, vertical ones 2 and 3, and in each pair the odd number runs
// opposite to the even one. Keep this numbering if code works with the integer values.
enum class SliderDirection : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Declared<Slider, Selectable>, public IDragHandler, public IInitializePotentialDragHandler {
public:
    static constexpr const char* TypeName = "Slider";
    static void Declare(TypeBuilder<Slider>& t);

    // These are plain public fields: assigning one runs no code here, so the assignment by itself
    // does not redraw the slider.
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    UIEvent<float> onValueChanged;

    [[nodiscard]] float minValue() const noexcept { return min_; }
    void SetMinValue(float v);
    [[nodiscard]] float maxValue() const noexcept { return max_; }
    void SetMaxValue(float v);
    [[nodiscard]] bool wholeNumbers() const noexcept { return whole_; }
    void SetWholeNumbers(bool v);
    [[nodiscard]] float value() const noexcept { return value_; }
    // Takes the same path as SetValueWithoutNotify but passes true for notify. Use the other one
    // when a listener itself writes the value back, to avoid a notification loop.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    [[nodiscard]] float normalizedValue() const;
    void SetNormalizedValue(float v);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    // Clears the flag on the event itself, ahead of the drag, so that small pointer movements can
    // already count as dragging.
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    [[nodiscard]] float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    // The range starts as 0 to 1 with the value at its lower end. These stay private so that
    // changes pass through the setters.
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

enum class FitMode : int { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

// Sizes its rectangle to the size its graphics ask for (a text's preferred size).
class ContentSizeFitter : public Declared<ContentSizeFitter>, public ILayoutController {
public:
    static constexpr const char* TypeName = "ContentSizeFitter";
    static void Declare(TypeBuilder<ContentSizeFitter>& t);

    [[nodiscard]] FitMode horizontalFit() const noexcept { return h_; }
    // The mode is stored before SetDirty runs, so whatever that call triggers already sees the new
    // mode. There is no equality check: setting the same mode again also marks the layout dirty.
    void SetHorizontalFit(FitMode m) { h_ = m; SetDirty(); }
    [[nodiscard]] FitMode verticalFit() const noexcept { return v_; }
    void SetVerticalFit(FitMode m) { v_ = m; SetDirty(); }

    // Axis 0 is horizontal and axis 1 vertical; both layout passes share Fit.
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void SetDirty();

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;

private:
    void Fit(int axis);
    // The axes are independent, and both start unconstrained until a setter picks a mode.
    FitMode h_ = FitMode::Unconstrained, v_ = FitMode::Unconstrained;
};

// The numbers do not follow the order of a gesture: Drag is 5 while BeginDrag is 13. Compare kinds
// by name, not by magnitude.
enum class EventTriggerType : int {
    PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4, Drag = 5, Drop = 6,
    Scroll = 7, UpdateSelected = 8, Select = 9, Deselect = 10, Move = 11, InitializePotentialDrag = 12,
    BeginDrag = 13, EndDrag = 14, Submit = 15, Cancel = 16
};

// Forwards every event it receives to the callbacks listed for that event's kind.
class EventTrigger : public Declared<EventTrigger>,
                     public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler,
                     public IPointerUpHandler, public IPointerClickHandler, public IInitializePotentialDragHandler,
                     public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IDropHandler,
                     public IScrollHandler, public IUpdateSelectedHandler, public ISelectHandler,
                     public IDeselectHandler, public IMoveHandler, public ISubmitHandler, public ICancelHandler {
public:
    static constexpr const char* TypeName = "EventTrigger";
    static void Declare(TypeBuilder<EventTrigger>&) {}

    // The callback receives the base event type whatever the kind, so a listener that needs
    // pointer or axis data has to cast to the type its eventID implies.
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UIEvent<BaseEventData&> callback;
    };
    // Several entries may carry the same kind. Growing the vector can move its entries, so do not
    // keep a reference to one across a later append.
    std::vector<Entry> triggers;

    // Appends an entry for `type` with one listener.
    Entry& Add(EventTriggerType type, std::function<void(BaseEventData&)> fn);

    // A new event kind needs three matching pieces: an enum value, the handler interface among the
    // bases, and an override here that forwards it.
    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Fire(EventTriggerType::InitializePotentialDrag, e); }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Fire(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Fire(EventTriggerType::Scroll, e); }
    void OnUpdateSelected(BaseEventData& e) override { Fire(EventTriggerType::UpdateSelected, e); }
    void OnSelect(BaseEventData& e) override { Fire(EventTriggerType::Select, e); }
    void OnDeselect(BaseEventData& e) override { Fire(EventTriggerType::Deselect, e); }
    void OnMove(AxisEventData& e) override { Fire(EventTriggerType::Move, e); }
    void OnSubmit(BaseEventData& e) override { Fire(EventTriggerType::Submit, e); }
    void OnCancel(BaseEventData& e) override { Fire(EventTriggerType::Cancel, e); }

private:
    void Fire(EventTriggerType type, BaseEventData& e);
};

} // namespace tb
