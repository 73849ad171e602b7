#pragma once
// Tweens of a camera's lens: the field of view (degrees) and the orthographic size. The
// target (for Tweener::KillTarget) is the camera; a destroyed camera ends them quietly.
#include "engine/tween/Tweener.h"

namespace tb {

class Camera;

Tween TweenFieldOfView(Camera& camera, float end, float duration);
Tween TweenOrthographicSize(Camera& camera, float end, float duration);

} // namespace tb
