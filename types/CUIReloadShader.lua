---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Resolves the shaders of a UI tree's materials again by name
---@class CUIReloadShader : Component
---@field enabled boolean An enabled component of an active node gets its updates
CUIReloadShader = {}

--- Re-resolves every UI material under the node; returns how many
---@return integer
function CUIReloadShader:ReloadShader() end

