/*
 * Fetches the outputs of a node's timeline asset, treating a missing director and a missing asset
 * alike.
 */
#include "src/scenehelpers/CTimeLineTool.h"

#include "engine/core/Node.h"
#include "engine/log/Log.h"

namespace tb {

std::vector<PlayableBinding> CTimeLineTool::GetPlayableAssetsByPlayableDirector(Node& go) {
    auto* director = go.GetComponent<PlayableDirector>();
    // The null test comes first because the second operand dereferences director.
    if (director == nullptr || !director->playableAsset()) {
        Log::Error("GetPlayableAssetsByPlayableDirector: " + go.name() + " has no timeline");
        return {};
    }
    return director->playableAsset()->outputs();
}

} // namespace tb
