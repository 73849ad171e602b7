---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Number-only position, scale and rotation calls for a node
---@class CGameObjectCommonUtility : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_TempVec3 Vector3 The last vector a setter was given (a scratch value)
CGameObjectCommonUtility = {}

--- Moves by an offset in local space
---@param x number
---@param y number
---@param z number
function CGameObjectCommonUtility:AddLocalPosition(x, y, z) end

--- Moves by an offset in world space
---@param x number
---@param y number
---@param z number
function CGameObjectCommonUtility:AddPosition(x, y, z) end

--- The local rotation in degrees as x, y, z
---@return number
---@return number
---@return number
function CGameObjectCommonUtility:GetLocalEulerAngles() end

--- The local position as x, y, z
---@return number
---@return number
---@return number
function CGameObjectCommonUtility:GetLocalPosition() end

--- The local scale as x, y, z
---@return number
---@return number
---@return number
function CGameObjectCommonUtility:GetLocalScale() end

--- The world position as x, y, z
---@return number
---@return number
---@return number
function CGameObjectCommonUtility:GetPosition() end

--- Sets the local rotation in degrees
---@param x number
---@param y number
---@param z number
function CGameObjectCommonUtility:SetLocalEulerAngles(x, y, z) end

--- Sets the local position
---@param x number
---@param y number
---@param z number
function CGameObjectCommonUtility:SetLocalPosition(x, y, z) end

--- Sets the local scale
---@param x number
---@param y number
---@param z number
function CGameObjectCommonUtility:SetLocalScale(x, y, z) end

--- Turns to look along a direction, world up
---@param x number
---@param y number
---@param z number
function CGameObjectCommonUtility:SetLookRotation(x, y, z) end

--- Sets the world position
---@param x number
---@param y number
---@param z number
function CGameObjectCommonUtility:SetPosition(x, y, z) end

--- Sets the world rotation from a quaternion (x, y, z, w) or Euler degrees (x, y, z)
---@param x number
---@param y number
---@param z number
---@param w number
---@overload fun(self: CGameObjectCommonUtility, x: number, y: number, z: number)
function CGameObjectCommonUtility:SetRotation(x, y, z, w) end

--- The node's utility component, added when missing
---@param node? Node
---@return CGameObjectCommonUtility?
function CGameObjectCommonUtility.GetComponent(node) end

