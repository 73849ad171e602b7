#pragma once
// Clipping: a RectMask2D or a Mask limits what its node's descendants draw (and where
// they take pointer hits) to its rectangle, as a scroll view's viewport does. Both
// clip to the screen-aligned bounds of the rectangle; nested masks intersect.

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

namespace tb {

class RectMask2D : public Declared<RectMask2D>, public ICanvasRaycastFilter {
public:
    static constexpr const char* TypeName = "RectMask2D";
    static void Declare(TypeBuilder<RectMask2D>& t);

    // Extra inset (left, bottom, right, top) in the rectangle's units.
    Vector4 padding{};
    // The clipping rectangle in screen pixels (origin bottom-left): xMin, yMin, xMax, yMax.
    [[nodiscard]] Vector4 ScreenRect() const;
    [[nodiscard]] bool IsRaycastLocationValid(Vector2 screenPoint) override;
};

// A mask that also draws its own graphic unless `showMaskGraphic` is off.
class Mask : public Declared<Mask, RectMask2D> {
public:
    static constexpr const char* TypeName = "Mask";
    static void Declare(TypeBuilder<Mask>& t);
    bool showMaskGraphic = true;
};

} // namespace tb
