---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Three numbers: a 3D point or direction (a value, copied)
---@class Vector3
---@field magnitude number (read-only) Length
---@field normalized Vector3 (read-only) The same direction with length 1 (zero stays zero)
---@field sqrMagnitude number (read-only) Squared length
---@field x number x component
---@field y number y component
---@field z number z component
---@field forward Vector3 (read-only) (0, 0, 1)
---@field one Vector3 (read-only) (1, 1, 1)
---@field right Vector3 (read-only) (1, 0, 0)
---@field up Vector3 (read-only) (0, 1, 0)
---@field zero Vector3 (read-only) (0, 0, 0)
---@overload fun(): Vector3
---@overload fun(x: number, y: number): Vector3
---@overload fun(x: number, y: number, z: number): Vector3
Vector3 = {}

--- Cross product
---@param a Vector3
---@param b Vector3
---@return Vector3
function Vector3.Cross(a, b) end

--- Distance between two points
---@param a Vector3
---@param b Vector3
---@return number
function Vector3.Distance(a, b) end

--- Dot product
---@param a Vector3
---@param b Vector3
---@return number
function Vector3.Dot(a, b) end

--- The point a fraction t of the way from a to b (t not clamped)
---@param a Vector3
---@param b Vector3
---@param t number
---@return Vector3
function Vector3.Lerp(a, b, t) end

--- Multiplies component by component
---@param a Vector3
---@param b Vector3
---@return Vector3
function Vector3.Scale(a, b) end

