#pragma once
// Tweens of interface pieces: graphic colours and alphas, canvas groups, rectangles,
// scroll views and sliders. A graphic, group, scroll view or slider tween has the
// component as its target (for Tweener::KillTarget); a rectangle tween has the
// rectangle's node, like the transform tweens. A destroyed target ends them quietly.
#include "engine/core/Math.h"
#include "engine/tween/Tweener.h"

namespace tb {

class Graphic;
class CanvasGroup;
class RectTransform;
class ScrollRect;
class Slider;

Tween TweenColor(Graphic& graphic, Color end, float duration);
Tween TweenAlpha(Graphic& graphic, float end, float duration);
Tween TweenAlpha(CanvasGroup& group, float end, float duration);

Tween TweenAnchoredPosition(RectTransform& rect, Vector2 end, float duration);
Tween TweenAnchoredPositionX(RectTransform& rect, float end, float duration);
Tween TweenAnchoredPositionY(RectTransform& rect, float end, float duration);
Tween TweenSizeDelta(RectTransform& rect, Vector2 end, float duration);

// Normalised scroll positions: 0 is the left / bottom edge, 1 the right / top.
Tween TweenHorizontalNormalizedPosition(ScrollRect& scroll, float end, float duration);
Tween TweenVerticalNormalizedPosition(ScrollRect& scroll, float end, float duration);

// The slider's value, through its setter (so listeners hear every step).
Tween TweenSliderValue(Slider& slider, float end, float duration);

} // namespace tb
