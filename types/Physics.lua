---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- 3D ray casts against colliders
---@class Physics
Physics = {}

--- True and the nearest hit along a ray (or from origin along direction) within distance on the mask's layers
---@param ray Ray
---@param distance? number
---@param layerMask? integer
---@return boolean
---@return RaycastHit
---@overload fun(origin: Vector3, direction: Vector3, distance?: number, layerMask?: integer): boolean, RaycastHit
function Physics.Raycast(ray, distance, layerMask) end

--- Every hit along a ray within distance, nearest first
---@param ray Ray
---@param distance? number
---@param layerMask? integer
---@return RaycastHit[]
function Physics.RaycastAll(ray, distance, layerMask) end

