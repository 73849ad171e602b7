/*
 * Adds CEventMgr to the type registry as a component type.
 */
#include "engine/core/ComponentType.h"
#include "src/events/CEventMgr.h"

namespace tb {

void RegisterEventTypes() { TypeRegistry::Register<CEventMgr>(); }

} // namespace tb
