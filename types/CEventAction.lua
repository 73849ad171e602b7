---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CEventAction : IAction
CEventAction = {}

---@param p1 function
---@return CEventAction
function CEventAction.Allocate(p1) end

