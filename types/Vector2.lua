---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Vector2
---@field magnitude number (read-only)
---@field x number
---@field y number
---@field one Vector2 (read-only)
---@field zero Vector2 (read-only)
---@overload fun(): Vector2
---@overload fun(p1: number, p2: number): Vector2
Vector2 = {}

---@param p1 Vector2
---@param p2 Vector2
---@return number
function Vector2.Dot(p1, p2) end

---@param p1 Vector2
---@param p2 Vector2
---@param p3 number
---@return Vector2
function Vector2.Lerp(p1, p2, p3) end

---@param p1 Vector2
---@param p2 Vector2
---@return Vector2
function Vector2.Scale(p1, p2) end

