/*
 * Registers the two start-up component types with TypeRegistry, then runs the functions that add
 * their script bindings.
 */
#include "src/boot/CGamePreparedMgr.h"
#include "src/boot/CHotUpdateMgr.h"

namespace tb {

void RegisterBootBindings();
void RegisterPreparedBindings();

void RegisterBootTypes() {
    TypeRegistry::Register<CHotUpdateMgr>();
    TypeRegistry::Register<CGamePreparedMgr>();
    RegisterBootBindings();
    RegisterPreparedBindings();
}

} // namespace tb
