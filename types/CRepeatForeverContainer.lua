---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Runs one action again and again until stopped
---@class CRepeatForeverContainer : IActionContainer
CRepeatForeverContainer = {}

--- Repeats action until the tree is stopped
---@param action? IAction
---@return CRepeatForeverContainer
function CRepeatForeverContainer.Allocate(action) end

