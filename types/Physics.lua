---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Physics
Physics = {}

---@param p1 Ray
---@param p2? number
---@param p3? integer
---@return boolean
---@return RaycastHit
---@overload fun(p1: Vector3, p2: Vector3, p3?: number, p4?: integer): boolean, RaycastHit
function Physics.Raycast(p1, p2, p3) end

---@param p1 Ray
---@param p2? number
---@param p3? integer
---@return RaycastHit[]
function Physics.RaycastAll(p1, p2, p3) end

