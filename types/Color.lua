---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A colour with channels 0 to 1 (a value, copied)
---@class Color
---@field a number Alpha, 0 to 1
---@field b number Blue, 0 to 1
---@field g number Green, 0 to 1
---@field r number Red, 0 to 1
---@field black Color (read-only) (0, 0, 0, 1)
---@field clear Color (read-only) (0, 0, 0, 0)
---@field white Color (read-only) (1, 1, 1, 1)
---@overload fun(): Color
---@overload fun(r: number, g: number, b: number): Color
---@overload fun(r: number, g: number, b: number, a: number): Color
Color = {}

--- The colour a fraction t of the way from a to b
---@param a Color
---@param b Color
---@param t number
---@return Color
function Color.Lerp(a, b, t) end

