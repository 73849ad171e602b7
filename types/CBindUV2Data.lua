---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Writes saved second texture coordinates into its node's mesh when made
---@class CBindUV2Data : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field isShared boolean Write into the shared mesh (true) or into the node's own copy
---@field uv2Data CPersistentUV2? The coordinates to write
CBindUV2Data = {}

--- Writes the coordinates now; false when the vertex count differs
---@return boolean
function CBindUV2Data:Apply() end

