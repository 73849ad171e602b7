---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- One step of an action tree, advanced by the action manager each frame
---@class IAction
---@field isRecycle boolean True while the action sits in the pool
IAction = {}

--- Hands the action (and its children) back to the pool
function IAction:Dispose() end

--- Advances the action by t seconds; true once it has finished
---@param t number
---@return boolean
function IAction:OnExecute(t) end

--- Clears the action's state as the pool takes it back
function IAction:OnRecycle() end

--- Puts the action back to its start
function IAction:Reset() end

