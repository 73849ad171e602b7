---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Distance-field scene text (nil text empties it)
---@class SceneTextMeshPro : SdfText
---@field alignment integer Anchor on its node: 0 to 8, upper left to lower right row by row (default 4, centre)
---@field alpha number The alpha of its colour, 0 to 1
---@field color Color Text colour
---@field enabled boolean An enabled component of an active node gets its updates
---@field fontSize integer Size in font pixels, one world unit each (default 36)
---@field m_TextKey integer Language-table key; non-zero clears the text at Start (the key stays)
---@field text string The text shown (nil empties it)
---@field textKey integer Language-table key; a non-zero one set clears the text (the key stays)
SceneTextMeshPro = {}

