---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- An action that runs a tween on a node and finishes when it completes
---@class CTweenAction : IAction
---@field IsRecycle boolean True while the action sits in the pool
---@field m_IsComplete boolean True once the tween has completed
---@field m_IsStart boolean True once the tween has started
---@field m_Target Node? The node the tween moves
---@field m_Time number Tween duration in seconds
CTweenAction = {}

