#pragma once
// Tweens of interface graphics (images, text) and canvas groups. Their target (for
// Tweener::KillTarget) is the component; a destroyed component ends them quietly.
#include "engine/core/Math.h"
#include "engine/tween/Tweener.h"

namespace tb {

class Graphic;
class CanvasGroup;

Tween TweenColor(Graphic& graphic, Color end, float duration);
Tween TweenAlpha(Graphic& graphic, float end, float duration);
Tween TweenAlpha(CanvasGroup& group, float end, float duration);

} // namespace tb
