---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Waits a number of seconds
---@class CDelayAction : IAction
---@field m_DelayTime number Seconds to wait
---@field m_Timer number Seconds waited so far
CDelayAction = {}

--- A wait of delayTime seconds
---@param delayTime number
---@return CDelayAction
function CDelayAction.Allocate(delayTime) end

