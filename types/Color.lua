---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Color
---@field a number
---@field b number
---@field g number
---@field r number
---@field black Color (read-only)
---@field clear Color (read-only)
---@field white Color (read-only)
---@overload fun(): Color
---@overload fun(p1: number, p2: number, p3: number): Color
---@overload fun(p1: number, p2: number, p3: number, p4: number): Color
Color = {}

---@param p1 Color
---@param p2 Color
---@param p3 number
---@return Color
function Color.Lerp(p1, p2, p3) end

