---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A node's position, rotation and scale, and its place in the tree
---@class Transform : Component
---@field childCount integer (read-only) Number of children
---@field enabled boolean An enabled component of an active node gets its updates
---@field eulerAngles Vector3 World rotation in degrees
---@field forward Vector3 (read-only) World direction of local z
---@field localEulerAngles Vector3 Rotation relative to the parent, in degrees
---@field localPosition Vector3 Position relative to the parent
---@field localRotation Quaternion Rotation relative to the parent
---@field localScale Vector3 Scale relative to the parent
---@field lossyScale Vector3 (read-only) Approximate world scale
---@field parent Transform? The parent's transform (nil at the root)
---@field position Vector3 World position
---@field right Vector3 (read-only) World direction of local x
---@field rotation Quaternion World rotation
---@field up Vector3 (read-only) World direction of local y
Transform = {}

--- A descendant's transform by a path of names; nil when none
---@param path string
---@return Transform?
function Transform:Find(path) end

--- The child's transform at an index from 0
---@param index integer
---@return Transform?
function Transform:GetChild(index) end

--- A world point in local space
---@param point Vector3
---@return Vector3
function Transform:InverseTransformPoint(point) end

--- Turns it to face a world point
---@param target Vector3
function Transform:LookAt(target) end

--- Turns it by Euler angles in degrees about its own axes
---@param eulerAngles Vector3
function Transform:Rotate(eulerAngles) end

--- Moves it under parent (nil: the root); worldPositionStays keeps its world placement (default true)
---@param parent? Transform
---@param worldPositionStays? boolean
function Transform:SetParent(parent, worldPositionStays) end

--- A local direction in world space
---@param direction Vector3
---@return Vector3
function Transform:TransformDirection(direction) end

--- A local point in world space
---@param point Vector3
---@return Vector3
function Transform:TransformPoint(point) end

--- Moves it by an offset in its parent's space
---@param delta Vector3
function Transform:Translate(delta) end

