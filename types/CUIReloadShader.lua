---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CUIReloadShader : Component
---@field enabled boolean
CUIReloadShader = {}

---@return integer
function CUIReloadShader:ReloadShader() end

