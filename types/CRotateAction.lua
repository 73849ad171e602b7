---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Rotates a node to Euler angles
---@class CRotateAction : CTweenAction
---@field m_Loop integer Loop count of the rotation tween
---@field m_Vector2 Vector3 Target Euler angles
CRotateAction = {}

--- Rotates node to the Euler angles over time seconds
---@param node? Node
---@param angles Vector3
---@param time number
---@return CRotateAction
function CRotateAction.Allocate(node, angles, time) end

