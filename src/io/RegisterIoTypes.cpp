#include "src/io/CDownloadManager.h"
#include "src/io/CIOManager.h"

namespace tb {

void RegisterIoTypes() {
    TypeRegistry::Register<CIOManager>();
    TypeRegistry::Register<CDownloadManager>();
}

} // namespace tb
