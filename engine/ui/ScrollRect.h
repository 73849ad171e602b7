/*
 * Declares a component that takes begin, drag, end and scroll callbacks plus a LateUpdate, and the
 * state it carries between them. Settings are plain public fields, so writing one runs no code,
 * while velocity and the drag flag are private and reached through accessors. Setting a normalised
 * position, whole or per axis, goes through one protected setter that takes axis 0 for horizontal
 * and 1 for vertical. SmoothDamp takes its velocity by reference, so the caller must keep that
 * value from one step to the next.
 */
#pragma once
// Scroll view: drags move a content rectangle inside a viewport, with
// unrestricted, elastic or clamped movement and inertia after release. Every
// movement of the content, whoever moves it, raises the value-changed event
// with the normalised position.

#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace tb {

enum class MovementType : int { Unrestricted = 0, Elastic = 1, Clamped = 2 };

// An axis-aligned box kept as centre and full size, with the corners derived on demand. A centre
// of (10, 0) and a size of (100, 40) give min (-40, -20) and max (60, 20). Equality compares the
// floats exactly, with no tolerance.
struct Bounds2 {
    Vector2 center, size;
    [[nodiscard]] Vector2 min() const { return center - size * 0.5f; }
    [[nodiscard]] Vector2 max() const { return center + size * 0.5f; }
    bool operator==(const Bounds2&) const = default;
};

class ScrollRect : public Declared<ScrollRect>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    static constexpr const char* TypeName = "ScrollRect";
    static void Declare(TypeBuilder<ScrollRect>& t);

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    UIEvent<Vector2> onValueChanged;

    [[nodiscard]] Vector2 velocity() const noexcept { return velocity_; }
    void SetVelocity(Vector2 v) noexcept { velocity_ = v; }
    // Not const because the two per-axis getters are not; hNormValue and vNormValue cast constness
    // away to offer the same values to const callers.
    [[nodiscard]] Vector2 normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    // Horizontal is applied before vertical, as two separate calls, so one vector may move the
    // content twice.
    void SetNormalizedPosition(Vector2 v) {
        SetNormalizedPosition(v.x, 0);
        SetNormalizedPosition(v.y, 1);
    }
    [[nodiscard]] float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    [[nodiscard]] float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    [[nodiscard]] bool dragging() const noexcept { return dragging_; }
    [[nodiscard]] RectTransform* viewRect() const;
    // Clears the speed only; a drag in progress stays flagged as one.
    void StopMovement() noexcept { velocity_ = {}; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Declaration views.
    [[nodiscard]] float hNormValue() const { return const_cast<ScrollRect*>(this)->horizontalNormalizedPosition(); }
    [[nodiscard]] float vNormValue() const { return const_cast<ScrollRect*>(this)->verticalNormalizedPosition(); }
    [[nodiscard]] Vector2 velocityValue() const { return velocity_; }

protected:
    virtual void SetContentAnchoredPosition(Vector2 position);
    void UpdateBounds();
    [[nodiscard]] Vector2 CalculateOffset(Vector2 delta) const;
    void SetNormalizedPosition(float value, int axis);
    void UpdatePrevData();

    Bounds2 contentBounds_, viewBounds_;

private:
    [[nodiscard]] Bounds2 GetContentBounds() const;
    Vector2 velocity_{};
    bool dragging_ = false;
    bool scrolling_ = false;
    Vector2 pointerStartLocalCursor_{};
    Vector2 contentStartPosition_{};
    Vector2 prevPosition_{};
    Bounds2 prevContentBounds_, prevViewBounds_;
    bool hasPrev_ = false;
};

// The toolkit's critically damped spring step (used by elastic scrolling).
[[nodiscard]] float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);

} // namespace tb
