#pragma once

namespace tb {
// Registers the interface toolkit's component types by name (templates, scripts).
void RegisterUiTypes();
} // namespace tb
