---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Delivers pointer events to the interface
---@class EventSystem : Component
---@field currentSelectedGameObject Node? (read-only) The selected node
---@field enabled boolean An enabled component of an active node gets its updates
---@field firstSelectedGameObject Node? Node selected when the event system starts (nil for none)
---@field pixelDragThreshold integer Screen pixels a press must move before a drag begins (default 10)
---@field sendNavigationEvents boolean Off: no move (navigation) events reach the selected node
---@field current EventSystem? (read-only) The active event system
EventSystem = {}

--- True when the pointer (or a finger id) is over an interface element
---@param pointerId? integer
---@return boolean
function EventSystem:IsPointerOverGameObject(pointerId) end

--- Selects a node (nil clears)
---@param node? Node
function EventSystem:SetSelectedGameObject(node) end

