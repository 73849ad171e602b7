---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CBindUV2Data : Component
---@field enabled boolean
---@field isShared boolean
---@field uv2Data CPersistentUV2?
CBindUV2Data = {}

---@return boolean
function CBindUV2Data:Apply() end

