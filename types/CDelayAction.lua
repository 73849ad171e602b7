---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CDelayAction : IAction
---@field m_DelayTime number
---@field m_Timer number
CDelayAction = {}

---@param p1 number
---@return CDelayAction
function CDelayAction.Allocate(p1) end

