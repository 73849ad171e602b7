---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CRepeatForeverContainer : IActionContainer
CRepeatForeverContainer = {}

---@param p1? IAction
---@return CRepeatForeverContainer
function CRepeatForeverContainer.Allocate(p1) end

