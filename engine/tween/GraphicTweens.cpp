#include "engine/tween/GraphicTweens.h"

#include "engine/tween/HandleAccessor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace tb {
namespace {

Color ColorOf(const Graphic& g) { return g.color(); }
void SetColorOf(Graphic& g, Color c) { g.SetColor(c); }
template <class T> float AlphaOf(const T& t) { return t.alpha(); }
template <class T> void SetAlphaOf(T& t, float a) { t.SetAlpha(a); }

} // namespace

Tween TweenColor(Graphic& graphic, Color end, float duration) {
    return tween_detail::TweenHandle<Graphic, Color, &ColorOf, &SetColorOf>(graphic, TweenValueKind::Float4, end,
                                                                             duration);
}

Tween TweenAlpha(Graphic& graphic, float end, float duration) {
    return tween_detail::TweenHandle<Graphic, float, &AlphaOf<Graphic>, &SetAlphaOf<Graphic>>(
        graphic, TweenValueKind::Float1, end, duration);
}

Tween TweenAlpha(CanvasGroup& group, float end, float duration) {
    return tween_detail::TweenHandle<CanvasGroup, float, &AlphaOf<CanvasGroup>, &SetAlphaOf<CanvasGroup>>(
        group, TweenValueKind::Float1, end, duration);
}

} // namespace tb
