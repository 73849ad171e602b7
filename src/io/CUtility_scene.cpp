#include "engine/core/Node.h"
#include "src/io/CUtility.h"

namespace tb {

void CUtility::SetObjectLayer(Node& go, int layer, bool recursive) {
    go.SetLayer(layer);
    if (!recursive) return;
    for (int i = 0; i < go.childCount(); ++i) SetObjectLayer(*go.GetChild(i), layer, true);
}

} // namespace tb
