---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A door that opens while characters are inside its volume
---@class CDoorController : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field isAnimating boolean (read-only) True while the door is opening or closing
---@field isRotate boolean
---@field leftOpenRotate number
---@field m_EnterNum integer
---@field m_IsOpen boolean
---@field m_originV3 Vector3
---@field m_targetV3 Vector3
---@field m_transform Transform?
---@field rightOpenRotate number
---@field time number
CDoorController = {}

--- Forgets a character's collider that was removed while inside
---@param collider? Collider
function CDoorController:ReduceColList(collider) end

