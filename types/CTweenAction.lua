---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CTweenAction : IAction
---@field IsRecycle boolean
---@field m_IsComplete boolean
---@field m_IsStart boolean
---@field m_Target Node?
---@field m_Time number
CTweenAction = {}

