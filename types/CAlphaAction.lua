---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Fades a node's graphics to an alpha
---@class CAlphaAction : CTweenAction
---@field m_Alpha number Target alpha, 0 to 1
CAlphaAction = {}

--- Fades node to alpha over time seconds
---@param node? Node
---@param alpha number
---@param time number
---@return CAlphaAction
function CAlphaAction.Allocate(node, alpha, time) end

