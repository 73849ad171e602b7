#include "src/resources/CResourceMgr.h"

namespace tb {

void CResourceMgr::Init() {}

void RegisterResourceTypes() { TypeRegistry::Register<CResourceMgr>(); }

} // namespace tb
