---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Calls a function once and finishes
---@class CEventAction : IAction
CEventAction = {}

--- An action calling fn() when reached
---@param fn function
---@return CEventAction
function CEventAction.Allocate(fn) end

