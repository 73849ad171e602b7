---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class IAction
---@field isRecycle boolean
IAction = {}

function IAction:Dispose() end

---@param p1 number
---@return boolean
function IAction:OnExecute(p1) end

function IAction:OnRecycle() end

function IAction:Reset() end

