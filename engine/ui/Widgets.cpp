/*
 * Turns slider input into a value and anchor positions, fits a node's size to its content, and
 * hands events to callbacks by type. In the slider, a drag becomes a fraction of the parent
 * rectangle, then a value; Set clamps it, drops it if nothing changed, moves the anchors and then
 * notifies. The fitter queues itself with UISystem and measures the layout elements on its own
 * node. The trigger keeps a list of entries and fires those whose type matches.
 */
#include "engine/ui/Widgets.h"

#include "engine/core/Node.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace tb {

// fillRect, handleRect and direction are plain fields: writing one runs no setter, so the anchors
// stay put until the next UpdateVisuals.
void Slider::Declare(TypeBuilder<Slider>& t) {
    t.Field("fillRect", &Slider::fillRect)
        .Doc("Rectangle stretched from the start to the value (nil for none)")
        .Field("handleRect", &Slider::handleRect)
        .Doc("Rectangle placed at the value (nil for none)")
        .Field("direction", &Slider::direction)
        .Doc("0 left to right, 1 right to left, 2 bottom to top, 3 top to bottom")
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Doc("Value at the start (default 0)")
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Doc("Value at the end (default 1)")
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Doc("Rounds the value to whole numbers")
        .Property("value", &Slider::value, &Slider::SetValue)
        .Doc("Current value, clamped to the range; a change calls onValueChanged")
        .Property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue)
        .Doc("The value as 0 to 1 across the range");
}

float Slider::ClampValue(float v) const {
    // std::clamp needs its low bound first, so the ends are sorted: minValue 10 with maxValue 0
    // still limits to 0 to 10.
    float out = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (whole_) out = std::round(out);
    return out;
}

void Slider::Set(float v, bool notify) {
    const float c = ClampValue(v);
    // Compared after clamping, so dragging on past an end does not notify again. Listeners run
    // last and find the value and anchors already updated.
    if (c == value_) return;
    value_ = c;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    if (v == min_) return;
    min_ = v;
    Set(value_, true);
    // Set returns early when the value still fits, yet its position has moved: 5 in 0 to 10 sits
    // at 0.5, but at about 0.17 once the minimum is 4.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (v == max_) return;
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (v == whole_) return;
    whole_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. A reversed range works: 8 between 10 and 0 gives -2 / -10 =
    // 0.2.
    if (Approximately(min_, max_)) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) { SetValue(min_ + (max_ - min_) * std::clamp(v, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() {
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        Vector2 amin{0, 0}, amax{1, 1};
        // A reversed fill grows from the far end: at n = 0.25 it spans 0.75 to 1 instead of 0 to
        // 0.25.
        if (reverse) (vertical ? amin.y : amin.x) = 1 - n;
        else (vertical ? amax.y : amax.x) = n;
        fill->SetAnchorMin(amin);
        fill->SetAnchorMax(amax);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 amin{0, 0}, amax{1, 1};
        // Both anchors take this one position along the sliding axis, while across it they keep
        // the full 0 to 1.
        const float p = reverse ? 1 - n : n;
        (vertical ? amin.y : amin.x) = p;
        (vertical ? amax.y : amax.x) = p;
        handle->SetAnchorMin(amin);
        handle->SetAnchorMax(amax);
    }
}

// Measures against the parent of the fill, or else of the handle, because the anchors are
// fractions of that rectangle. With neither, the value stays as it is.
void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = nullptr;
    if (RectTransform* fill = fillRect.get()) area = fill->parentRectTransform();
    if (area == nullptr)
        if (RectTransform* handle = handleRect.get()) area = handle->parentRectTransform();
    if (area == nullptr) return;
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(*area, e.position, local)) return;
    const Rect r = area->rect();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float size = vertical ? r.height : r.width;
    if (size <= 0) return;
    // Measured from the rectangle's low edge, as local zero need not lie there: xMin -100, width
    // 200 and local x 50 give 0.75, or 0.25 when reversed.
    float n = vertical ? (local.y - r.yMin()) / size : (local.x - r.xMin()) / size;
    n = std::clamp(n, 0.0f, 1.0f);
    SetNormalizedValue(reverse ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!IsActive() || !IsInteractable() || e.button != InputButton::Left) return;
    Selectable::OnPointerDown(e);
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsActive() || !IsInteractable() || e.button != InputButton::Left) return;
    UpdateDrag(e);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Assigned directly rather than through Set, so enabling never calls listeners.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void ContentSizeFitter::Declare(TypeBuilder<ContentSizeFitter>& t) {
    t.Property("horizontalFit", &ContentSizeFitter::horizontalFit, &ContentSizeFitter::SetHorizontalFit)
        .Doc("0 leaves the width alone, 1 sets the content's minimum width, 2 its preferred width")
        .Property("verticalFit", &ContentSizeFitter::verticalFit, &ContentSizeFitter::SetVerticalFit)
        .Doc("0 leaves the height alone, 1 sets the content's minimum height, 2 its preferred height");
}

void ContentSizeFitter::SetDirty() {
    if (isActiveAndEnabled()) UISystem::Instance().QueueLayout(*this);
}

// The queue holds raw pointers, so a disabled fitter must leave it before it can be destroyed.
void ContentSizeFitter::OnDisable() { UISystem::Instance().RemoveLayout(*this); }

void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = axis == 0 ? h_ : v_;
    if (mode == FitMode::Unconstrained || node() == nullptr) return;
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    if (rt == nullptr) return;
    // The largest element wins: preferred widths of 120 and 80 give 120. With no active element
    // the size becomes 0.
    float size = 0;
    for (const auto& c : node()->components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (e == nullptr || !c->isActiveAndEnabled()) continue;
        const float s = mode == FitMode::MinSize ? (axis == 0 ? e->minWidth() : e->minHeight())
                                                 : (axis == 0 ? e->preferredWidth() : e->preferredHeight());
        size = std::max(size, s);
    }
    const Vector2 before = rt->sizeDelta();
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
    // Graphics are marked dirty only if the size really changed, so a repeated fit causes no
    // geometry work here.
    if (rt->sizeDelta() != before)
        for (Graphic* g : node()->GetComponents<Graphic>()) g->SetVerticesDirty();
}

EventTrigger::Entry& EventTrigger::Add(EventTriggerType type, std::function<void(BaseEventData&)> fn) {
    Entry& e = triggers.emplace_back();
    e.eventID = type;
    e.callback.AddListener(std::move(fn));
    return e;
}

void EventTrigger::Fire(EventTriggerType type, BaseEventData& e) {
    // Entries may be added by a callback; walk by index over a fixed count.
    const std::size_t n = triggers.size();
    // Entries added by a callback lie past n and wait for the next Fire; the second test stops the
    // walk if callbacks shrink the list.
    for (std::size_t i = 0; i < n && i < triggers.size(); ++i)
        if (triggers[i].eventID == type) triggers[i].callback.Invoke(e);
}

} // namespace tb
