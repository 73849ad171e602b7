#include "src/boot/CGamePreparedMgr.h"
#include "src/boot/CHotUpdateMgr.h"

namespace tb {

void RegisterBootTypes() {
    TypeRegistry::Register<CHotUpdateMgr>();
    TypeRegistry::Register<CGamePreparedMgr>();
}

} // namespace tb
