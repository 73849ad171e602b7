---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Delivers pointer events to the interface
---@class EventSystem : Component
---@field currentSelectedGameObject Node? (read-only) The selected node
---@field enabled boolean An enabled component of an active node gets its updates
---@field firstSelectedGameObject Node?
---@field pixelDragThreshold integer
---@field sendNavigationEvents boolean
---@field current EventSystem? (read-only) The active event system
EventSystem = {}

--- True when the pointer (or a finger id) is over an interface element
---@param pointerId? integer
---@return boolean
function EventSystem:IsPointerOverGameObject(pointerId) end

--- Selects a node (nil clears)
---@param node? Node
function EventSystem:SetSelectedGameObject(node) end

