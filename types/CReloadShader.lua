---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Resolves the shaders of a node tree's materials again by name
---@class CReloadShader : Component
---@field enabled boolean An enabled component of an active node gets its updates
CReloadShader = {}

--- Re-resolves every material under the node; returns how many
---@return integer
function CReloadShader:ReloadShader() end

