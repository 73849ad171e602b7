---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A door that opens while characters are inside its volume
---@class CDoorController : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field isAnimating boolean (read-only) True while the door is opening or closing
---@field isRotate boolean Swings the leaf about y; false slides it to m_targetV3
---@field leftOpenRotate number Degrees added to the closed y angle for a character in front (local z 0 or more)
---@field m_EnterNum integer Characters inside the volume now
---@field m_IsOpen boolean True while the door is open or opening
---@field m_originV3 Vector3 Closed pose, taken at start: local position or Euler angles
---@field m_targetV3 Vector3 Open pose: local position for a slide, local Euler angles for a swing
---@field m_transform Transform? The leaf that swings or slides; none: only the count changes
---@field rightOpenRotate number Degrees added to the closed y angle for a character behind (local z below 0)
---@field time number Seconds the leaf takes to open or close
CDoorController = {}

--- Forgets a character's collider that was removed while inside
---@param collider? Collider
function CDoorController:ReduceColList(collider) end

