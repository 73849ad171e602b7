/*
 * Instantiates the shared list template once for each of the two list classes.
 */
#include "src/ui/list/CUIList.h"
#include "src/ui/list/CUINextList.h"
#include "src/ui/list/VirtualList.inl"

namespace tb {
template class VirtualList<CUIList, IUIListListening>;
template class VirtualList<CUINextList, IUINextListListening>;
} // namespace tb
