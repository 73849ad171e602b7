---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class EventSystem : Component
---@field currentSelectedGameObject Node? (read-only)
---@field enabled boolean
---@field firstSelectedGameObject Node?
---@field pixelDragThreshold integer
---@field sendNavigationEvents boolean
---@field current EventSystem? (read-only)
EventSystem = {}

---@param p1? integer
---@return boolean
function EventSystem:IsPointerOverGameObject(p1) end

---@param p1? Node
function EventSystem:SetSelectedGameObject(p1) end

