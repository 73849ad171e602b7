#pragma once
// Builds the start-up panel: the package's "startup_panel.json" template when
// it has one, else a built-in one, with the start-up language table from
// "startup_language.json" or a built-in table. The panel node carries the
// CGamePreparedMgr that runs the flow.
#include "engine/core/Node.h"

#include <string>

namespace tb {

class CGamePreparedMgr;

// The built-in template and language table (also a model for packages).
[[nodiscard]] const std::string& BuiltInPanelTemplate();
[[nodiscard]] const std::string& BuiltInLanguageTable();

// Creates a canvas root, an event system when the scene has none, and the panel
// under the canvas. `packageFolder` may be empty. Returns the flow component;
// a package template that is malformed or lacks the component is logged and the
// built-in one is used.
CGamePreparedMgr* BuildPreparedPanel(const std::string& packageFolder);

} // namespace tb
