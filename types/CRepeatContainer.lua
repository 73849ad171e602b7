---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Runs one action a given number of times
---@class CRepeatContainer : IActionContainer
---@field m_RepeatCount integer Runs finished so far
---@field m_RepeatMaxCount integer How many runs in all
CRepeatContainer = {}

--- Repeats action count times
---@param action? IAction
---@param count integer
---@return CRepeatContainer
function CRepeatContainer.Allocate(action, count) end

