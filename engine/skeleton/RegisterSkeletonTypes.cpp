/*
 * Registers the skeleton animation component with the type registry when called.
 */
#include "engine/skeleton/SkeletonAnimation.h"

namespace tb {

void RegisterSkeletonTypes() { TypeRegistry::Register<SkeletonAnimation>(); }

} // namespace tb
