---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Collider : Component
---@field attachedRigidbody Rigidbody? (read-only)
---@field boundsCenter Vector3 (read-only)
---@field boundsSize Vector3 (read-only)
---@field enabled boolean
---@field gameObject Node? (read-only)
---@field isTrigger boolean
Collider = {}

---@param p1 Ray
---@param p2 number
---@return boolean
---@return RaycastHit
function Collider:Raycast(p1, p2) end

