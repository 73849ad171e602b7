/*
 * Scrolls a content rectangle behind a view by drag, wheel, glide or a set position. Pointer
 * handlers move the content directly; LateUpdate then springs it back, lets it glide, measures the
 * drag speed and reports changes. Edge decisions rest on viewBounds_ and contentBounds_, both in
 * the view's local space, so UpdateBounds must run before CalculateOffset whenever something may
 * have moved. The values saved by UpdatePrevData serve both to measure speed and to detect
 * changes.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Node.h"
#include "engine/loop/Engine.h"

#include <cmath>
#include <limits>

namespace tb {

// Moves current towards target like a critically damped spring. The caller keeps velocity between
// calls so that the motion carries on smoothly.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    // Keeps the division for omega finite when the time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates e^-x without calling exp: x = 1 gives 1 / 2.715, about 0.368.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits the distance covered and thereby the speed. An infinite maxSpeed, as LateUpdate
    // passes, leaves it unchanged.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step reached or passed the target from either side; it then lands exactly
    // there with no speed left, so the spring does not swing back.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = dt > 0 ? (output - originalTo) / dt : 0;
    }
    return output;
}

namespace {
// Turns an overshoot into a smaller stretch that nears the view size but does not reach it. An
// overshoot of 100 in a view of 100 gives (1 - 1 / 1.55) * 100, about 35.5; the sign is kept.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0) return 0;
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}
float Axis(const Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float& Axis(Vector2& v, int a) { return a == 0 ? v.x : v.y; }
} // namespace

void ScrollRect::Declare(TypeBuilder<ScrollRect>& t) {
    t.Field("content", &ScrollRect::content)
        .Doc("The rectangle that moves (nil: nothing scrolls)")
        .Field("viewport", &ScrollRect::viewport)
        .Doc("The visible area (nil: its own rectangle)")
        .Field("horizontal", &ScrollRect::horizontal)
        .Doc("Scrolls sideways")
        .Field("vertical", &ScrollRect::vertical)
        .Doc("Scrolls up and down")
        .Field("movementType", &ScrollRect::movementType)
        .Doc("At the edges: 0 unrestricted, 1 elastic (springs back), 2 clamped")
        .Field("elasticity", &ScrollRect::elasticity)
        .Doc("Spring-back smoothing time in seconds of elastic movement (default 0.1)")
        .Field("inertia", &ScrollRect::inertia)
        .Doc("Keeps gliding after a drag is released")
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Doc("Fraction of the glide speed kept after one second (default 0.135)")
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Doc("Content units moved per unit of wheel scroll (default 1)")
        .Property("velocity", &ScrollRect::velocityValue, &ScrollRect::SetVelocity)
        .Doc("Content speed in units per second")
        .Property("horizontalNormalizedPosition", &ScrollRect::hNormValue, &ScrollRect::SetHorizontalNormalizedPosition)
        .Doc("Horizontal scroll position, 0 at the left end to 1 at the right")
        .Property("verticalNormalizedPosition", &ScrollRect::vNormValue, &ScrollRect::SetVerticalNormalizedPosition)
        .Doc("Vertical scroll position, 0 at the bottom to 1 at the top");
}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return node() != nullptr ? dynamic_cast<RectTransform*>(&node()->transform()) : nullptr;
}

Bounds2 ScrollRect::GetContentBounds() const {
    RectTransform* c = content.get();
    RectTransform* view = viewRect();
    if (c == nullptr || view == nullptr) return {};
    const auto corners = c->GetWorldCorners();
    // Corners go through world space because content and view may have different parents, scales
    // or rotations. The result is their axis-aligned box in the view's space.
    const Matrix4x4 toView = view->worldToLocalMatrix();
    Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 mx{-mn.x, -mn.y};
    for (const auto& w : corners) {
        const Vector3 p = toView.MultiplyPoint(w);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    return {(mn + mx) * 0.5f, mx - mn};
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    if (view == nullptr) return;
    const Rect vr = view->rect();
    viewBounds_ = {vr.center(), vr.size()};
    contentBounds_ = GetContentBounds();
    RectTransform* c = content.get();
    if (c == nullptr) return;
    // Content smaller than the view is treated as the view's size, placed by its pivot.
    Vector2 size = contentBounds_.size, center = contentBounds_.center;
    // In a view from -150 to 150, content from 50 to 150 with pivot y 1 has an excess of 200. The
    // centre moves from 100 to 0 and the height becomes 300, so the content counts as filling the
    // view and needs no correction.
    const Vector2 excess = viewBounds_.size - size;
    const Vector2 pivot = c->pivot();
    if (excess.x > 0) {
        center.x -= excess.x * (pivot.x - 0.5f);
        size.x = viewBounds_.size.x;
    }
    if (excess.y > 0) {
        center.y -= excess.y * (pivot.y - 0.5f);
        size.y = viewBounds_.size.y;
    }
    contentBounds_ = {center, size};
}

// Returns the correction that closes any gap between content and view after a move by delta. With
// the view at 0 to 100 and content at 0 to 300, a delta of 20 opens a gap on the left and gives
// -20. Gaps up to 0.001 are ignored, and so is an axis that does not scroll.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 mn = contentBounds_.min(), mx = contentBounds_.max();
    if (horizontal) {
        mn.x += delta.x;
        mx.x += delta.x;
        const float maxOffset = viewBounds_.max().x - mx.x;
        const float minOffset = viewBounds_.min().x - mn.x;
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (vertical) {
        mn.y += delta.y;
        mx.y += delta.y;
        const float maxOffset = viewBounds_.max().y - mx.y;
        const float minOffset = viewBounds_.min().y - mn.y;
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.get();
    if (c == nullptr) return;
    const Vector2 current = c->anchoredPosition();
    // An axis that is switched off keeps its present position, whatever the caller asked for.
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) {
        c->SetAnchoredPosition(position);
        // The move has made contentBounds_ stale.
        UpdateBounds();
    }
}

float ScrollRect::horizontalNormalizedPosition() {
    UpdateBounds();
    // Content that fits has no scroll range to divide by, so the answer is one end or the other.
    if (contentBounds_.size.x <= viewBounds_.size.x || Approximately(contentBounds_.size.x, viewBounds_.size.x))
        return viewBounds_.min().x > contentBounds_.min().x ? 1.0f : 0.0f;
    // The share of the hidden length lying left of the view: content 300 wide in a view of 100,
    // starting 50 before it, gives 50 / 200 = 0.25.
    return (viewBounds_.min().x - contentBounds_.min().x) / (contentBounds_.size.x - viewBounds_.size.x);
}

float ScrollRect::verticalNormalizedPosition() {
    UpdateBounds();
    if (contentBounds_.size.y <= viewBounds_.size.y || Approximately(contentBounds_.size.y, viewBounds_.size.y))
        return viewBounds_.min().y > contentBounds_.min().y ? 1.0f : 0.0f;
    return (viewBounds_.min().y - contentBounds_.min().y) / (contentBounds_.size.y - viewBounds_.size.y);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.get();
    if (c == nullptr) return;
    UpdateBounds();
    const float hidden = Axis(contentBounds_.size, axis) - Axis(viewBounds_.size, axis);
    // Where the content's lower edge must lie for this value. It is not clamped, so a value
    // outside 0 to 1 goes past the end, and LateUpdate corrects that unless movement is
    // unrestricted.
    const float contentMin = Axis(viewBounds_.min(), axis) - value * hidden;
    Vector3 lp = c->localPosition();
    const float current = axis == 0 ? lp.x : lp.y;
    const float target = current + contentMin - Axis(contentBounds_.min(), axis);
    if (std::fabs(current - target) > 0.01f) {
        (axis == 0 ? lp.x : lp.y) = target;
        c->SetLocalPosition(lp);
        // Otherwise a running glide would carry the content away from the requested position.
        Axis(velocity_, axis) = 0;
        UpdateBounds();
    }
}

void ScrollRect::UpdatePrevData() {
    RectTransform* c = content.get();
    prevPosition_ = c != nullptr ? c->anchoredPosition() : Vector2{};
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
}

void ScrollRect::Awake() {
    // viewRect() falls back to this node's own rectangle when no viewport is set.
    if (node() != nullptr) EnsureRectTransform(*node());
}

void ScrollRect::OnEnable() {
    UpdateBounds();
    // Takes the starting state as the baseline, so onValueChanged reports only later changes.
    UpdatePrevData();
}

void ScrollRect::OnDisable() {
    // A drag or glide cut off by disabling must not resume when the component is enabled again.
    dragging_ = false;
    scrolling_ = false;
    velocity_ = {};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // A left press stops a running glide before any drag begins.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !isActiveAndEnabled() || content.get() == nullptr) return;
    UpdateBounds();
    // Cleared first because a failed conversion leaves the output unwritten.
    pointerStartLocalCursor_ = {};
    (void)ScreenPointToLocalPointInRectangle(*viewRect(), e.position, pointerStartLocalCursor_);
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != InputButton::Left || !isActiveAndEnabled() || content.get() == nullptr) return;
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(*viewRect(), e.position, local)) return;
    UpdateBounds();
    // Measured from the start of the drag rather than from the last event, so the edge resistance
    // does not build up from one event to the next.
    Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
    // contentBounds_ describes the content where it is now, so the offset needs the move relative
    // to that place.
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    // The offset has put the content back at the edge; this lets part of the overshoot through
    // again. Dragged 100 past the edge of a 100-unit view, the content ends up about 35.5 past it.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size.x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size.y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // velocity_ is kept, so LateUpdate can go on gliding with the speed of the drag.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || content.get() == nullptr) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    delta.y *= -1; // wheel up moves the content down
    if (vertical && !horizontal) {
        // With one scroll axis the stronger wheel component drives it: a delta of (5, -2) scrolls
        // a vertical-only view by 5.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    if (e.IsScrolling()) scrolling_ = true;
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may pass the edge here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (c == nullptr) return;
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    // A zero delta asks how far the content is out of place right now.
    const Vector2 offset = CalculateOffset({});
    if (dt > 0 && !dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && Axis(offset, axis) != 0) {
                float speed = Axis(velocity_, axis);
                float smoothTime = elasticity;
                // Softens the spring in a frame with wheel input: an elasticity of 0.1 becomes 0.3
                // seconds.
                if (scrolling_) smoothTime *= 3.0f;
                Axis(position, axis) = SmoothDamp(Axis(c->anchoredPosition(), axis),
                                                  Axis(c->anchoredPosition(), axis) + Axis(offset, axis), speed,
                                                  smoothTime, std::numeric_limits<float>::infinity(), dt);
                // Ends the slow tail of the motion, so that the velocity test above can become
                // false.
                if (std::fabs(speed) < 1) speed = 0;
                Axis(velocity_, axis) = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a
                // speed of 1000 falls to 135 after one second, however many steps that took.
                Axis(velocity_, axis) *= std::pow(decelerationRate, dt);
                if (std::fabs(Axis(velocity_, axis)) < 1) Axis(velocity_, axis) = 0;
                Axis(position, axis) += Axis(velocity_, axis) * dt;
            } else {
                Axis(velocity_, axis) = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Checks the position after the glide step, before it is applied, so clamped content
            // is not placed past the edge.
            const Vector2 o = CalculateOffset(position - c->anchoredPosition());
            position += o;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        const Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        // Smooths the measured speed over several frames: a dt of 0.02 blends in 20 percent, and
        // from 0.1 upwards the new value replaces the old. This must run before UpdatePrevData
        // overwrites prevPosition_.
        velocity_ = Vector2::Lerp(velocity_, newVelocity, std::min(1.0f, dt * 10));
    }
    if (!hasPrev_ || viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
        c->anchoredPosition() != prevPosition_) {
        const Vector2 normalized = normalizedPosition();
        // Saved before the listeners run, so if one of them moves the content, the next update
        // sees that as a new change.
        UpdatePrevData();
        onValueChanged.Invoke(normalized);
    }
    scrolling_ = false;
}

} // namespace tb
