---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CReloadShader : Component
---@field enabled boolean
CReloadShader = {}

---@return integer
function CReloadShader:ReloadShader() end

