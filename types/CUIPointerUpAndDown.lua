---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Runs actions when the pointer presses or releases its node
---@class CUIPointerUpAndDown : Component
---@field enabled boolean An enabled component of an active node gets its updates
CUIPointerUpAndDown = {}

--- Sets the press action
---@param fn function
function CUIPointerUpAndDown:OnAddPointerDownListener(fn) end

--- Sets the release action
---@param fn function
function CUIPointerUpAndDown:OnAddPointerUpListener(fn) end

