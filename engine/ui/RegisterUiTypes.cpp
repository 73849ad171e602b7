/*
 * Adds the toolkit's component types, from rectangles and canvases to widgets and masks, to the
 * TypeRegistry in a single call. Nothing is registered until RegisterUiTypes runs, so it has to
 * come before any lookup of these types by name.
 */
#include "engine/ui/RegisterUiTypes.h"

#include "engine/core/ComponentType.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SdfText.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace tb {

// A type added to this list also needs its header included above, because Register is instantiated
// with the class itself.
void RegisterUiTypes() {
    TypeRegistry::Register<RectTransform>();
    TypeRegistry::Register<Canvas>();
    TypeRegistry::Register<CanvasScaler>();
    TypeRegistry::Register<CanvasGroup>();
    TypeRegistry::Register<GraphicRaycaster>();
    TypeRegistry::Register<Graphic>();
    TypeRegistry::Register<Image>();
    TypeRegistry::Register<Text>();
    TypeRegistry::Register<Selectable>();
    TypeRegistry::Register<Button>();
    TypeRegistry::Register<Slider>();
    TypeRegistry::Register<ScrollRect>();
    TypeRegistry::Register<ContentSizeFitter>();
    TypeRegistry::Register<EventSystem>();
    TypeRegistry::Register<EventTrigger>();
    TypeRegistry::Register<SdfText>();
    TypeRegistry::Register<SdfTextUI>();
    // Registered ahead of Mask, which derives from it.
    TypeRegistry::Register<RectMask2D>();
    TypeRegistry::Register<Mask>();
}

} // namespace tb
