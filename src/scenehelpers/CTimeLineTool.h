#pragma once
// Lets scripts see a timeline's tracks, so they can bind their own objects to them.
#include "engine/timeline/Timeline.h"

#include <vector>

namespace tb {

class Node;

class CTimeLineTool {
public:
    // The output bindings of the asset on the node's PlayableDirector, in the asset's order;
    // empty (with an error in the log) when the node has no director or it has no asset.
    [[nodiscard]] static std::vector<PlayableBinding> GetPlayableAssetsByPlayableDirector(Node& go);
};

} // namespace tb
