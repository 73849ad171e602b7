---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CEnterTheDoorController : Component
---@field enabled boolean
---@field m_DoorCtl CDoorController?
CEnterTheDoorController = {}

---@param p1? CDoorController
function CEnterTheDoorController:SetDoorController(p1) end

