---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Moves a node to a point
---@class CMoveAction : CTweenAction
---@field m_Vector3 Vector3 Target position
CMoveAction = {}

--- Moves node to point over time seconds
---@param node? Node
---@param point Vector3
---@param time number
---@return CMoveAction
function CMoveAction.Allocate(node, point, time) end

