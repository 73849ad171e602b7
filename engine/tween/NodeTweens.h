#pragma once
// The tween library as the running engine uses it: Tweens() is advanced once per
// frame on scaled time in the update phase (after the components' Update), and the
// helpers tween a node's transform. Their target (for Tweener::KillTarget) is the
// node; a tween whose node is destroyed ends quietly.
#include "engine/core/Math.h"
#include "engine/tween/Tweener.h"

namespace tb {

class Node;

// The engine's tween library, hooked into the current engine on first use. When a
// new engine takes over, the tweens of the previous one are killed.
[[nodiscard]] Tweener& Tweens();

Tween TweenLocalPosition(Node& node, Vector3 end, float duration);
Tween TweenPosition(Node& node, Vector3 end, float duration);
Tween TweenLocalScale(Node& node, Vector3 end, float duration);
// World rotation to Euler angles (degrees), the shortest way round.
Tween TweenRotation(Node& node, Vector3 eulerDegrees, float duration);
Tween TweenLocalRotation(Node& node, Vector3 eulerDegrees, float duration);

} // namespace tb
