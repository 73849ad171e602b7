#pragma once

namespace tb {
// Adds the interface toolkit's script binding (called by the module's type registration).
void RegisterUiToolkitBindings();
} // namespace tb
