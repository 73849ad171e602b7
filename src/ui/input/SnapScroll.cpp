/*
 * Turns a drag on a scroll view into a move of at most one page. OnBeginDrag records where the
 * content stood, and OnEndDrag compares that with where it stands now, then either puts the
 * content back or starts a linear tween. The tween handle is the shared state: while it is active
 * a new drag is refused, and its completion clears it.
 */
#include "src/ui/input/SnapScroll.h"

#include "engine/tween/HandleAccessor.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {
float HorizontalOf(const SnapScroll& s) { return s.hNormValue(); }
void SetHorizontalOf(SnapScroll& s, float v) { s.SetHorizontalNormalizedPosition(v); }
} // namespace

void SnapScroll::Declare(TypeBuilder<SnapScroll>& t) {
    t.Field("m_SnapSpeed", &SnapScroll::m_SnapSpeed).Doc("Page glide speed in pixels per second, default 100")
        .Field("m_maxTime", &SnapScroll::m_maxTime).Doc("Longest page glide in seconds, default 0.2")
        .Field("m_width", &SnapScroll::m_width).Doc("Page width in pixels, default 677 (0 or less: no paging)")
        .Field("m_offsetValue", &SnapScroll::m_offsetValue).Doc("Drag in pixels past which it turns the page, default 30");
}

void SnapScroll::OnBeginDrag(PointerEventData& e) {
    m_dragRefused = m_doAnim.IsActive();
    if (m_dragRefused) return;  // the scroll view never sees this drag
    // Recorded before the base class handles the drag, because OnEndDrag measures both the
    // distance and the current page from it.
    if (RectTransform* c = content.get()) m_startPos = c->localPosition();
    ScrollRect::OnBeginDrag(e);
}

void SnapScroll::OnEndDrag(PointerEventData& e) {
    // The end of a refused drag is refused too: its start position is not this drag's.
    if (std::exchange(m_dragRefused, false)) return;
    ScrollRect::OnEndDrag(e);
    // Drops the speed left from the drag, so inertia does not move the content against the snap or
    // the glide.
    SetVelocity({0, 0});
    RectTransform* c = content.get();
    if (c == nullptr || m_width <= 0) return;
    const float width = float(m_width);
    const float d = m_startPos.x - c->localPosition().x;
    // With 677-pixel pages, a start x of -1354 gives page 2.
    const int page = static_cast<int>(std::floor(std::fabs(m_startPos.x) / width));
    int next;
    // Content moved right makes d negative. With an offset of 30, going from -677 to -720 gives d
    // = 43 and picks page 2.
    if (d < -m_offsetValue) next = page - 1;
    else if (d > m_offsetValue) next = page + 1;
    else {
        c->SetLocalPosition(m_startPos);
        return;
    }
    if (next < 0) return;
    // A content width of 2031 gives 3 pages, so page 1 has the normalized position 1 / 2 = 0.5.
    const int pages = static_cast<int>(std::floor(std::fabs(c->sizeDelta().x) / width));
    if (next >= pages) return;
    const float duration = std::min(std::fabs(m_startPos.x - float(next) * width) / m_SnapSpeed, m_maxTime);
    // One page has nowhere to go but its start.
    const float target = pages > 1 ? float(next) / float(pages - 1) : 0.0f;
    m_doAnim = tween_detail::TweenHandle<SnapScroll, float, &HorizontalOf, &SetHorizontalOf>(
        *this, TweenValueKind::Float1, target, duration);
    m_doAnim.SetEase(Ease::Linear);
    // The callback holds a handle instead of this, so a completion that finds the component gone
    // does nothing.
    Handle<SnapScroll> me(this);
    m_doAnim.OnComplete([me] {
        if (SnapScroll* s = me.get()) s->m_doAnim = Tween{};
    });
}

void SnapScroll::OnDestroy() {
    if (m_doAnim.IsActive()) m_doAnim.Kill();
}

} // namespace tb
