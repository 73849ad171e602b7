---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A 3D collision shape
---@class Collider : Component
---@field attachedRigidbody Rigidbody? (read-only) The body it belongs to (nil for none)
---@field boundsCenter Vector3 (read-only) World centre of its bounds
---@field boundsSize Vector3 (read-only) World size of its bounds
---@field enabled boolean An enabled component of an active node gets its updates
---@field gameObject Node? (read-only) Its node
---@field isTrigger boolean A trigger volume: overlaps call OnTriggerEnter / OnTriggerExit on both nodes
Collider = {}

--- True and the hit when the ray meets this collider within maxDistance
---@param ray Ray
---@param maxDistance number
---@return boolean
---@return RaycastHit
function Collider:Raycast(ray, maxDistance) end

