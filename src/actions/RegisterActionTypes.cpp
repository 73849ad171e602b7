/*
 * Registers the CCombinationAnimation component type, without any script binding.
 */
#include "engine/core/ComponentType.h"
#include "src/actions/CCombinationAnimation.h"

namespace tb {

void RegisterActionTypes() { TypeRegistry::Register<CCombinationAnimation>(); }

} // namespace tb
