---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Ray
---@field direction Vector3
---@field origin Vector3
---@overload fun(p1: Vector3, p2: Vector3): Ray
Ray = {}

---@param p1 number
---@return Vector3
function Ray:GetPoint(p1) end

