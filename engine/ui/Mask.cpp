/*
 * Works out the screen box that limits what a masking node's descendants draw and where they take
 * hits. The pointer test asks ScreenRect for the box on each call, and nothing is cached here, so
 * a moved or resized rectangle counts at once. Mask adds one flag and takes the box and the hit
 * test from RectMask2D.
 */
#include "engine/ui/Mask.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace tb {

void RectMask2D::Declare(TypeBuilder<RectMask2D>& t) {
    t.Summary("Clips what its descendants draw, and where they take hits, to its rectangle")
        .Field("padding", &RectMask2D::padding)
        .Doc("Inset of the clip (left, bottom, right, top) in the rectangle's units");
}

void Mask::Declare(TypeBuilder<Mask>& t) {
    t.Summary("Clips its descendants to its rectangle and draws its own graphic")
        .Field("showMaskGraphic", &Mask::showMaskGraphic)
        .Doc("Draws the graphics of the mask's own node (off: it only clips)");
}

Vector4 RectMask2D::ScreenRect() const {
    const auto* rt = dynamic_cast<const RectTransform*>(&transform());
    // Without a RectTransform the box shrinks to the single point at the origin.
    if (rt == nullptr) return {0, 0, 0, 0};
    const Rect r = rt->rect();
    const Matrix4x4 m = rt->localToWorldMatrix();
    const float x0 = r.xMin() + padding.x, y0 = r.yMin() + padding.y;
    const float x1 = r.xMax() - padding.z, y1 = r.yMax() - padding.w;
    // Starts inside out so the first corner replaces every bound.
    Vector4 out{1e30f, 1e30f, -1e30f, -1e30f};
    for (Vector3 corner : {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}}) {
        const Vector3 w = m.MultiplyPoint(corner);
        out = {std::min(out.x, w.x), std::min(out.y, w.y), std::max(out.z, w.x), std::max(out.w, w.y)};
    }
    return out;
}

bool RectMask2D::IsRaycastLocationValid(Vector2 p) {
    const Vector4 r = ScreenRect();
    return p.x >= r.x && p.x <= r.z && p.y >= r.y && p.y <= r.w;
}

} // namespace tb
