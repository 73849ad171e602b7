#include "src/boot/CHotUpdateMgr.h"

namespace tb {

void RegisterBootTypes() { TypeRegistry::Register<CHotUpdateMgr>(); }

} // namespace tb
