---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CSequenceContainer : IActionContainer
---@field m_Index integer
CSequenceContainer = {}

---@param p1? IAction
---@return CSequenceContainer
function CSequenceContainer:Append(p1) end

---@return CSequenceContainer
function CSequenceContainer.Allocate() end

