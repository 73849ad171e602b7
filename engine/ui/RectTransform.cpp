/*
 * Derives a rectangle from anchors, pivot and size delta within the parent's rectangle, and places
 * the node to match. Sizes are worked out on demand by walking up the RectTransform parents, while
 * the anchored position is read back from the local position. Setters that can alter a rectangle
 * go through ChangeLayout, which puts descendants back at their anchored positions and marks the
 * graphics of changed rectangles dirty. The free functions at the end convert screen points to
 * local ones for hit tests.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Node.h"
#include "engine/ui/Graphic.h"

#include <cmath>
#include <vector>

namespace tb {

void RectTransform::Declare(TypeBuilder<RectTransform>& t) {
    // Anchors and pivot come before the positions so a template that lists
    // every field lands where it says.
    t.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property("anchoredPosition3D", &RectTransform::anchoredPosition3D, &RectTransform::SetAnchoredPosition3D)
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax)
        .ReadOnly("rect", &RectTransform::rectValue);
}

// Null for a root node and for a parent with a plain transform. parentRect is then empty, so the
// size is just the size delta and the anchors have no effect.
RectTransform* RectTransform::parentRectTransform() const {
    Node* n = node();
    if (n == nullptr || n->parent() == nullptr) return nullptr;
    return dynamic_cast<RectTransform*>(&n->parent()->transform());
}

Rect RectTransform::parentRect() const {
    if (RectTransform* p = parentRectTransform()) return p->rect();
    return {};
}

Rect RectTransform::rect() const { return RectWithin(parentRect()); }

Rect RectTransform::RectWithin(const Rect& parent) const {
    // The anchor span takes its share of the parent and the size delta is added. With a parent 800
    // wide, anchors at 0.25 and 0.75 and a delta of 100, the width is 500, and a pivot of 0.5 puts
    // x at -250.
    const Vector2 size{parent.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                       parent.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    // The point of the anchor box under the pivot, in the parent's local space.
    const Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                    anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {parent.x + parent.width * a.x, parent.y + parent.height * a.y};
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector3 lp = localPosition();
    const Vector2 ref = AnchorReference(parentRect());
    return {lp.x - ref.x, lp.y - ref.y};
}

// Inverse of anchoredPosition(): adds the anchor reference back and leaves the local z alone.
void RectTransform::PlaceAt(Vector2 anchored, const Rect& parent) {
    const Vector2 ref = AnchorReference(parent);
    const Vector3 lp = localPosition();
    SetLocalPosition({ref.x + anchored.x, ref.y + anchored.y, lp.z});
}

namespace {
// Graphics draw in their rectangle's local space: a new size or pivot means new geometry.
void RectChanged(RectTransform& rt) {
    if (Node* n = rt.node())
        for (Graphic* g : n->GetComponents<Graphic>()) {
            g->SetVerticesDirty();
            g->SetLayoutDirty();
        }
}
} // namespace

// Anchored positions are not stored but computed from the parent's rectangle, so they must be read
// before the change runs; afterwards the same local position would give a different value.
template <class F> void RectTransform::ChangeLayout(F&& change) {
    // Descendants in pre-order with their anchored positions and rectangles, taken before the change.
    struct Saved {
        RectTransform* rect;
        Vector2 anchored;
        Rect before;
    };
    std::vector<Saved> saved;
    if (Node* n = node()) {
        std::vector<Node*> stack;
        // Pushed last to first so that children are popped in their own order.
        for (int i = n->childCount() - 1; i >= 0; --i) stack.push_back(n->GetChild(i));
        while (!stack.empty()) {
            Node* c = stack.back();
            stack.pop_back();
            // A plain transform ends the walk: rectangles below it see an empty parent rectangle,
            // so this change cannot affect their layout.
            if (auto* rt = dynamic_cast<RectTransform*>(&c->transform())) {
                saved.push_back({rt, rt->anchoredPosition(), rt->rect()});
                for (int i = c->childCount() - 1; i >= 0; --i) stack.push_back(c->GetChild(i));
            }
        }
    }
    const Rect before = rect();
    change();
    // The rectangle's origin holds the pivot offset, so this catches a pivot change even when the
    // size stays the same.
    if (rect() != before) RectChanged(*this);
    for (const Saved& s : saved) {
        s.rect->PlaceAt(s.anchored, s.rect->parentRect());
        if (s.rect->rect() != s.before) RectChanged(*s.rect);
    }
}

void RectTransform::SetAnchoredPosition(Vector2 v) { PlaceAt(v, parentRect()); }

Vector3 RectTransform::anchoredPosition3D() const {
    const Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    SetAnchoredPosition({v.x, v.y});
    // Read again because the call above has just moved x and y.
    const Vector3 lp = localPosition();
    SetLocalPosition({lp.x, lp.y, v.z});
}

void RectTransform::SetKeepingAnchoredPosition(Vector2& field, Vector2 v) {
    if (v == field) return;
    // Taken before the field changes, since the anchor reference depends on both anchors and the
    // pivot. In a parent spanning -100 to 100, moving anchorMin.x from 0.5 to 0 with the other
    // values at 0.5 shifts the reference from 0 to -50, so an anchored x of 10 goes from local 10
    // to -40.
    const Vector2 keep = anchoredPosition();
    ChangeLayout([&] {
        field = v;
        PlaceAt(keep, parentRect());
    });
}

void RectTransform::SetAnchorMin(Vector2 v) { SetKeepingAnchoredPosition(anchorMin_, v); }

void RectTransform::SetAnchorMax(Vector2 v) { SetKeepingAnchoredPosition(anchorMax_, v); }

void RectTransform::SetPivot(Vector2 v) { SetKeepingAnchoredPosition(pivot_, v); }

void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == sizeDelta_) return;
    // The anchor reference does not use the size delta, so the node stays put and the rectangle
    // grows around its pivot.
    ChangeLayout([&] { sizeDelta_ = v; });
}

Vector2 RectTransform::offsetMin() const {
    // With an anchored x of 10, a size delta of 100 and a pivot of 0.5, offsetMin.x is -40 and
    // offsetMax.x is 60.
    return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2{1, 1} - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves the lower-left corner while offsetMax stays. From offsets -40 and 60 with pivot 0.5,
    // setting -20 gives an offset of 20, a size delta of 80 and an anchored x of 20, and 20 + 40
    // is still 60. Both values are computed before the size delta changes.
    const Vector2 offset = v - (anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_));
    const Vector2 anchored = anchoredPosition() + Vector2::Scale(offset, Vector2{1, 1} - pivot_);
    ChangeLayout([&] {
        sizeDelta_ = sizeDelta_ - offset;
        PlaceAt(anchored, parentRect());
    });
}

void RectTransform::SetOffsetMax(Vector2 v) {
    // Mirror case: the upper-right corner moves and offsetMin stays, so the anchored position
    // shifts by the pivot's share of the offset.
    const Vector2 offset = v - (anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2{1, 1} - pivot_));
    const Vector2 anchored = anchoredPosition() + Vector2::Scale(offset, pivot_);
    ChangeLayout([&] {
        sizeDelta_ = sizeDelta_ + offset;
        PlaceAt(anchored, parentRect());
    });
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    const Matrix4x4 m = localToWorldMatrix();
    for (auto& c : corners) c = m.MultiplyPoint(c);
    return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Rect parent = parentRect();
    Vector2 sd = sizeDelta_;
    const float parentSize = i == 0 ? parent.width : parent.height;
    // Solves RectWithin for the size delta: for a size of 500 in a parent of 800 with a span of
    // 0.5, the delta is 100.
    const float span = i == 0 ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y;
    (i == 0 ? sd.x : sd.y) = size - parentSize * span;
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    // With both anchors on the same edge the span is zero, so the size delta is the size itself.
    // The other axis keeps its values.
    Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_;
    Vector2 ap = anchoredPosition();
    (axis == 0 ? amin.x : amin.y) = anchor;
    (axis == 0 ? amax.x : amax.y) = anchor;
    (axis == 0 ? sd.x : sd.y) = size;
    // The pivot lies inward from the edge. For inset 10, size 100 and pivot 0.5, it is at 60 from
    // the left or bottom and at -60 from the right or top.
    const float p = axis == 0 ? pivot_.x : pivot_.y;
    (axis == 0 ? ap.x : ap.y) = end ? -inset - size * (1 - p) : inset + size * p;
    ChangeLayout([&] {
        anchorMin_ = amin;
        anchorMax_ = amax;
        sizeDelta_ = sd;
        PlaceAt(ap, parentRect());
    });
}

void RectTransform::CopyLocalFrom(const Transform& other) {
    Transform::CopyLocalFrom(other);
    // Copying from a plain transform leaves the anchors, pivot and size delta as they were.
    if (const auto* r = dynamic_cast<const RectTransform*>(&other)) {
        anchorMin_ = r->anchorMin_;
        anchorMax_ = r->anchorMax_;
        pivot_ = r->pivot_;
        sizeDelta_ = r->sizeDelta_;
    }
}

Vector2 WorldToScreenPoint(Vector3 world) { return {world.x, world.y}; }

RectTransform& EnsureRectTransform(Node& node) {
    if (auto* rt = dynamic_cast<RectTransform*>(&node.transform())) return *rt;
    return node.ReplaceTransform<RectTransform>();
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& local) {
    const Matrix4x4 toWorld = rect.localToWorldMatrix();
    const Vector3 origin = toWorld.MultiplyPoint({0, 0, 0});
    const Vector3 normal = toWorld.MultiplyVector({0, 0, 1});
    // Ray from the screen point along +z: (sx, sy, t).
    if (std::fabs(normal.z) < 1e-6f) return false;
    // Solves the plane equation, normal · (point - origin) = 0, for z. The division is why a
    // nearly edge-on plane is rejected first.
    const float t = (Vector3::Dot(normal, origin) - normal.x * screenPoint.x - normal.y * screenPoint.y) / normal.z;
    const Vector3 hit = rect.worldToLocalMatrix().MultiplyPoint({screenPoint.x, screenPoint.y, t});
    local = {hit.x, hit.y};
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
    const Rect r = rect.rect();
    // All four edges count as inside, unlike Rect::Contains, which leaves out the right and top
    // ones.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

} // namespace tb
