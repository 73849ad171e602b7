---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CRepeatContainer : IActionContainer
---@field m_RepeatCount integer
---@field m_RepeatMaxCount integer
CRepeatContainer = {}

---@param p1? IAction
---@param p2 integer
---@return CRepeatContainer
function CRepeatContainer.Allocate(p1, p2) end

