---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Timeline helpers
---@class CTimeLineTool
CTimeLineTool = {}

--- The tracks bound in the node's playable director
---@param node? Node
---@return PlayableBinding[]
function CTimeLineTool.GetPlayableAssetsByPlayableDirector(node) end

