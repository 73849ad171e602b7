---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Two numbers: a 2D point or direction (a value, copied)
---@class Vector2
---@field magnitude number (read-only) Length
---@field x number x component
---@field y number y component
---@field one Vector2 (read-only) (1, 1)
---@field zero Vector2 (read-only) (0, 0)
---@overload fun(): Vector2
---@overload fun(x: number, y: number): Vector2
Vector2 = {}

--- Dot product
---@param a Vector2
---@param b Vector2
---@return number
function Vector2.Dot(a, b) end

--- The point a fraction t of the way from a to b (t not clamped)
---@param a Vector2
---@param b Vector2
---@param t number
---@return Vector2
function Vector2.Lerp(a, b, t) end

--- Multiplies component by component
---@param a Vector2
---@param b Vector2
---@return Vector2
function Vector2.Scale(a, b) end

