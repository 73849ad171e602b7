---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CTimeLineTool
CTimeLineTool = {}

---@param p1? Node
---@return PlayableBinding[]
function CTimeLineTool.GetPlayableAssetsByPlayableDirector(p1) end

