/*
 * Animates a camera's field of view or orthographic size towards an end value, by handing a getter
 * and setter pair for each to the shared handle tween.
 */
#include "engine/tween/CameraTweens.h"

#include "engine/render/Camera.h"
#include "engine/tween/HandleAccessor.h"

namespace tb {
namespace {

// These wrap plain fields as functions because TweenHandle takes its accessors as template
// arguments, fixed at compile time.
float FieldOfViewOf(const Camera& c) { return c.fieldOfView; }
void SetFieldOfViewOf(Camera& c, float v) { c.fieldOfView = v; }
float OrthographicSizeOf(const Camera& c) { return c.orthographicSize; }
void SetOrthographicSizeOf(Camera& c, float v) { c.orthographicSize = v; }

} // namespace

Tween TweenFieldOfView(Camera& camera, float end, float duration) {
    return tween_detail::TweenHandle<Camera, float, &FieldOfViewOf, &SetFieldOfViewOf>(camera, TweenValueKind::Float1,
                                                                                       end, duration);
}

Tween TweenOrthographicSize(Camera& camera, float end, float duration) {
    return tween_detail::TweenHandle<Camera, float, &OrthographicSizeOf, &SetOrthographicSizeOf>(
        camera, TweenValueKind::Float1, end, duration);
}

} // namespace tb
