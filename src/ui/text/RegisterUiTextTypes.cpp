#include "engine/core/ComponentType.h"
#include "src/ui/text/CUIText.h"

namespace tb {

void RegisterUiTextTypes() {
    TypeRegistry::Register<CUIText>();
    TypeRegistry::Register<CUITextBestFit>();
    TypeRegistry::Register<SceneTextMeshPro>();
    TypeRegistry::Register<UITextTMP>();
}

} // namespace tb
