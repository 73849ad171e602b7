/*
 * Registers the four text component types, then adds the toolkit bindings that describe them to
 * scripts.
 */
#include "engine/core/ComponentType.h"
#include "src/ui/text/CUIText.h"
#include "src/ui/text/wrap_UiToolkit.h"

namespace tb {

void RegisterUiTextTypes() {
    TypeRegistry::Register<CUIText>();
    TypeRegistry::Register<CUITextBestFit>();
    TypeRegistry::Register<SceneTextMeshPro>();
    TypeRegistry::Register<UITextTMP>();
    RegisterUiToolkitBindings();
}

} // namespace tb
