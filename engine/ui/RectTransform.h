#pragma once
// Interface rectangles: a transform whose position follows anchors in the
// parent's rectangle. The anchored position, size delta, anchors and pivot
// are the stored layout; the local position is kept in step with them, so
// when a parent's rectangle changes its children keep their anchored positions.

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <array>

namespace tb {

class Node;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    [[nodiscard]] constexpr float xMin() const noexcept { return x; }
    [[nodiscard]] constexpr float yMin() const noexcept { return y; }
    [[nodiscard]] constexpr float xMax() const noexcept { return x + width; }
    [[nodiscard]] constexpr float yMax() const noexcept { return y + height; }
    [[nodiscard]] constexpr Vector2 min() const noexcept { return {x, y}; }
    [[nodiscard]] constexpr Vector2 max() const noexcept { return {x + width, y + height}; }
    [[nodiscard]] constexpr Vector2 size() const noexcept { return {width, height}; }
    [[nodiscard]] constexpr Vector2 center() const noexcept { return {x + width / 2, y + height / 2}; }
    [[nodiscard]] constexpr bool Contains(Vector2 p) const noexcept {
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    constexpr bool operator==(const Rect&) const = default;
};

class RectTransform : public Declared<RectTransform, Transform> {
public:
    static constexpr const char* TypeName = "RectTransform";
    static void Declare(TypeBuilder<RectTransform>& t);

    enum class Axis : int { Horizontal = 0, Vertical = 1 };
    enum class Edge : int { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    [[nodiscard]] Vector2 anchorMin() const noexcept { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    [[nodiscard]] Vector2 anchorMax() const noexcept { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    [[nodiscard]] Vector2 pivot() const noexcept { return pivot_; }
    void SetPivot(Vector2 v);
    [[nodiscard]] Vector2 sizeDelta() const noexcept { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    [[nodiscard]] Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    [[nodiscard]] Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);
    // Lower-left and upper-right corners relative to their anchors.
    [[nodiscard]] Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    [[nodiscard]] Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space (the pivot at the origin).
    [[nodiscard]] Rect rect() const;
    // The same for a given parent rectangle (walks that already know it skip the ancestors).
    [[nodiscard]] Rect RectWithin(const Rect& parent) const;
    // Corners in local / world space: bottom-left, top-left, top-right, bottom-right.
    [[nodiscard]] std::array<Vector3, 4> GetLocalCorners() const;
    [[nodiscard]] std::array<Vector3, 4> GetWorldCorners() const;

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The parent's rectangle, or an empty one at the origin for a root rectangle.
    [[nodiscard]] Rect parentRect() const;
    [[nodiscard]] RectTransform* parentRectTransform() const;

    void CopyLocalFrom(const Transform& other) override;

    // Read-only views for the declaration (x, y, width, height).
    [[nodiscard]] Vector4 rectValue() const {
        const Rect r = rect();
        return {r.x, r.y, r.width, r.height};
    }

private:
    [[nodiscard]] Vector2 AnchorReference(const Rect& parent) const;
    // Applies a change to this rectangle while every descendant keeps its anchored position.
    template <class F> void ChangeLayout(F&& change);
    void PlaceAt(Vector2 anchored, const Rect& parent);
    // Changes an anchor or the pivot while the anchored position stays.
    void SetKeepingAnchoredPosition(Vector2& field, Vector2 v);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
};

// Converts a screen point to a point in the rectangle's local space; the
// interface lives in screen pixels (an overlay canvas puts one world unit on
// one pixel), so the point is cast along +z onto the rectangle's plane.
// False when the plane is edge-on to the screen.
[[nodiscard]] bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& local);
[[nodiscard]] bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
[[nodiscard]] Vector2 WorldToScreenPoint(Vector3 world);
// Interface components need a rectangle: gives the node one (keeping its local values) when it has a plain transform.
RectTransform& EnsureRectTransform(Node& node);

} // namespace tb
