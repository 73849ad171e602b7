/*
 * Starts tweens that animate one property of a UI component, such as its colour, alpha, position,
 * size, scroll position or value. Each public function passes a reader and a writer from the
 * unnamed namespace to TweenHandle as template arguments, so both are bound at compile time and
 * the accessor stores just a handle. The library calls the reader to capture the start value and
 * the writer to store each new one. The TweenValueKind passed along must match the value type,
 * because the library copies that many floats of the end value.
 */
#include "engine/tween/GraphicTweens.h"

#include "engine/core/Node.h"
#include "engine/tween/HandleAccessor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"

namespace tb {
namespace {

using tween_detail::TweenHandle;

Color ColorOf(const Graphic& g) { return g.color(); }
void SetColorOf(Graphic& g, Color c) { g.SetColor(c); }
template <class T> float AlphaOf(const T& t) { return t.alpha(); }
template <class T> void SetAlphaOf(T& t, float a) { t.SetAlpha(a); }

Vector2 AnchoredOf(const RectTransform& r) { return r.anchoredPosition(); }
void SetAnchoredOf(RectTransform& r, Vector2 v) { r.SetAnchoredPosition(v); }
float AnchoredXOf(const RectTransform& r) { return r.anchoredPosition().x; }
// The other axis is read again at each write, so an x tween and a y tween can run on one rectangle
// together: at (10, 20), writing x = 15 gives (15, 20) and keeps whatever y the other tween has
// just set.
void SetAnchoredXOf(RectTransform& r, float x) { r.SetAnchoredPosition({x, r.anchoredPosition().y}); }
float AnchoredYOf(const RectTransform& r) { return r.anchoredPosition().y; }
void SetAnchoredYOf(RectTransform& r, float y) { r.SetAnchoredPosition({r.anchoredPosition().x, y}); }
Vector2 SizeDeltaOf(const RectTransform& r) { return r.sizeDelta(); }
void SetSizeDeltaOf(RectTransform& r, Vector2 v) { r.SetSizeDelta(v); }

float HorizontalOf(const ScrollRect& s) { return s.hNormValue(); }
void SetHorizontalOf(ScrollRect& s, float v) { s.SetHorizontalNormalizedPosition(v); }
float VerticalOf(const ScrollRect& s) { return s.vNormValue(); }
void SetVerticalOf(ScrollRect& s, float v) { s.SetVerticalNormalizedPosition(v); }

float SliderValueOf(const Slider& s) { return s.value(); }
void SetSliderValueOf(Slider& s, float v) { s.SetValue(v); }

template <auto Read, auto Write, class Value>
Tween RectTween(RectTransform& rect, TweenValueKind kind, const Value& end, float duration) {
    // The handle watches the RectTransform while the node is what KillTarget matches, so one call
    // with the node ends its rectangle and transform tweens alike. A null node would make
    // TweenHandle fall back to the rectangle as the target.
    return TweenHandle<RectTransform, Value, Read, Write>(rect, kind, end, duration, rect.node());
}

} // namespace

Tween TweenColor(Graphic& graphic, Color end, float duration) {
    return TweenHandle<Graphic, Color, &ColorOf, &SetColorOf>(graphic, TweenValueKind::Float4, end, duration);
}

Tween TweenAlpha(Graphic& graphic, float end, float duration) {
    return TweenHandle<Graphic, float, &AlphaOf<Graphic>, &SetAlphaOf<Graphic>>(graphic, TweenValueKind::Float1, end,
                                                                                duration);
}

Tween TweenAlpha(CanvasGroup& group, float end, float duration) {
    return TweenHandle<CanvasGroup, float, &AlphaOf<CanvasGroup>, &SetAlphaOf<CanvasGroup>>(
        group, TweenValueKind::Float1, end, duration);
}

Tween TweenAnchoredPosition(RectTransform& rect, Vector2 end, float duration) {
    return RectTween<&AnchoredOf, &SetAnchoredOf>(rect, TweenValueKind::Float2, end, duration);
}

Tween TweenAnchoredPositionX(RectTransform& rect, float end, float duration) {
    return RectTween<&AnchoredXOf, &SetAnchoredXOf>(rect, TweenValueKind::Float1, end, duration);
}

Tween TweenAnchoredPositionY(RectTransform& rect, float end, float duration) {
    return RectTween<&AnchoredYOf, &SetAnchoredYOf>(rect, TweenValueKind::Float1, end, duration);
}

Tween TweenSizeDelta(RectTransform& rect, Vector2 end, float duration) {
    return RectTween<&SizeDeltaOf, &SetSizeDeltaOf>(rect, TweenValueKind::Float2, end, duration);
}

// Neither the end nor the eased value is limited to 0..1 here. An ease that overshoots hands the
// setter values beyond the end for part of the tween.
Tween TweenHorizontalNormalizedPosition(ScrollRect& scroll, float end, float duration) {
    return TweenHandle<ScrollRect, float, &HorizontalOf, &SetHorizontalOf>(scroll, TweenValueKind::Float1, end,
                                                                            duration);
}

Tween TweenVerticalNormalizedPosition(ScrollRect& scroll, float end, float duration) {
    return TweenHandle<ScrollRect, float, &VerticalOf, &SetVerticalOf>(scroll, TweenValueKind::Float1, end,
                                                                        duration);
}

Tween TweenSliderValue(Slider& slider, float end, float duration) {
    return TweenHandle<Slider, float, &SliderValueOf, &SetSliderValueOf>(slider, TweenValueKind::Float1, end,
                                                                          duration);
}

} // namespace tb
