/*
 * Registers the two io component types, then the script bindings that expose them.
 */
#include "src/io/CDownloadManager.h"
#include "src/io/CIOManager.h"

namespace tb {

void RegisterIoBindings();

void RegisterIoTypes() {
    TypeRegistry::Register<CIOManager>();
    TypeRegistry::Register<CDownloadManager>();
    RegisterIoBindings();
}

} // namespace tb
