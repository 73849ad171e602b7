---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Scales a node to a size
---@class CScaleAction : CTweenAction
---@field m_Vector3 Vector3 Target scale
CScaleAction = {}

--- Scales node to scale over time seconds
---@param node? Node
---@param scale Vector3
---@param time number
---@return CScaleAction
function CScaleAction.Allocate(node, scale, time) end

