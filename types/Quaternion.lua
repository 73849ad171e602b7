---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A rotation (a value, copied)
---@class Quaternion
---@field eulerAngles Vector3 (read-only) The rotation as Euler angles in degrees
---@field w number w component
---@field x number x component
---@field y number y component
---@field z number z component
---@field identity Quaternion (read-only) No rotation
---@overload fun(): Quaternion
---@overload fun(x: number, y: number, z: number, w: number): Quaternion
Quaternion = {}

--- Angle between two rotations in degrees
---@param a Quaternion
---@param b Quaternion
---@return number
function Quaternion.Angle(a, b) end

--- A rotation of angle degrees about an axis
---@param angle number
---@param axis Vector3
---@return Quaternion
function Quaternion.AngleAxis(angle, axis) end

--- Dot product
---@param a Quaternion
---@param b Quaternion
---@return number
function Quaternion.Dot(a, b) end

--- A rotation from Euler angles in degrees (three numbers or a Vector3)
---@param x number
---@param y number
---@param z number
---@return Quaternion
---@overload fun(euler: Vector3): Quaternion
function Quaternion.Euler(x, y, z) end

--- The opposite rotation
---@param rotation Quaternion
---@return Quaternion
function Quaternion.Inverse(rotation) end

--- A rotation looking along forward with up (world up when omitted)
---@param forward Vector3
---@return Quaternion
---@overload fun(forward: Vector3, up: Vector3): Quaternion
function Quaternion.LookRotation(forward) end

--- Spherical interpolation from a to b by t
---@param a Quaternion
---@param b Quaternion
---@param t number
---@return Quaternion
function Quaternion.Slerp(a, b, t) end

