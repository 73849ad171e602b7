---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A half-line: origin and unit direction
---@class Ray
---@field direction Vector3 Unit direction (normalised when set)
---@field origin Vector3 Start point
---@overload fun(origin: Vector3, direction: Vector3): Ray
Ray = {}

--- The point at a distance along the ray
---@param distance number
---@return Vector3
function Ray:GetPoint(distance) end

