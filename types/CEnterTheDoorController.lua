---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A volume that tells a door when characters pass through
---@class CEnterTheDoorController : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_DoorCtl CDoorController? The door whose volume it is in; disabling it there counts as leaving
CEnterTheDoorController = {}

--- Sets the door it drives
---@param door? CDoorController
function CEnterTheDoorController:SetDoorController(door) end

