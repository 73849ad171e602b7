/*
 * Supplies the parts of the virtual lists that do not depend on the template's parameters:
 * resizing a rectangle and tweening its anchored position along one axis.
 */
#include "src/ui/list/VirtualList.h"

#include "engine/tween/HandleAccessor.h"
#include "engine/ui/RectTransform.h"

namespace tb::list_detail {

void SetRectSize(RectTransform& rect, Vector2 size) {
    const Vector2 d = size - rect.rect().size();
    const Vector2 pivot = rect.pivot();
    // The size change is split by the pivot, which therefore stays in place. Growing 100 wide with
    // a pivot x of 0.25 moves the left edge by 25 and the right edge by 75.
    rect.SetOffsetMin(rect.offsetMin() - Vector2{d.x * pivot.x, d.y * pivot.y});
    rect.SetOffsetMax(rect.offsetMax() + Vector2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)});
}

namespace {
float AnchoredX(const RectTransform& r) { return r.anchoredPosition().x; }
float AnchoredY(const RectTransform& r) { return r.anchoredPosition().y; }
// Reads the other coordinate afresh on each call, so a tween on one axis keeps changes made to the
// other meanwhile.
void SetAnchoredX(RectTransform& r, float x) { r.SetAnchoredPosition({x, r.anchoredPosition().y}); }
void SetAnchoredY(RectTransform& r, float y) { r.SetAnchoredPosition({r.anchoredPosition().x, y}); }
} // namespace

Tween TweenAnchoredX(RectTransform& rect, float end, float duration) {
    return tween_detail::TweenHandle<RectTransform, float, &AnchoredX, &SetAnchoredX>(rect, TweenValueKind::Float1,
                                                                                       end, duration);
}

Tween TweenAnchoredY(RectTransform& rect, float end, float duration) {
    return tween_detail::TweenHandle<RectTransform, float, &AnchoredY, &SetAnchoredY>(rect, TweenValueKind::Float1,
                                                                                       end, duration);
}

} // namespace tb::list_detail
