#include "src/boot/CGamePreparedMgr.h"
#include "src/boot/CHotUpdateMgr.h"

namespace tb {

void RegisterBootBindings();

void RegisterBootTypes() {
    TypeRegistry::Register<CHotUpdateMgr>();
    TypeRegistry::Register<CGamePreparedMgr>();
    RegisterBootBindings();
}

} // namespace tb
