---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Distance-field scene text (nil text empties it)
---@class SceneTextMeshPro : SdfText
---@field alignment integer
---@field alpha number
---@field color Color
---@field enabled boolean An enabled component of an active node gets its updates
---@field fontSize integer
---@field m_TextKey integer Language-table key; non-zero clears the text at Start (the key stays)
---@field text string
---@field textKey integer Language-table key; a non-zero one set clears the text (the key stays)
SceneTextMeshPro = {}

