---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Collision2D
---@field collider Collider2D? (read-only)
---@field contactCount integer (read-only)
---@field contacts ContactPoint2D[]
---@field gameObject Node? (read-only)
---@field otherCollider Collider2D? (read-only)
---@field otherRigidbody Rigidbody2D? (read-only)
---@field relativeVelocity Vector2
---@field rigidbody Rigidbody2D? (read-only)
---@field transform Transform? (read-only)
Collision2D = {}

---@param p1 integer
---@return ContactPoint2D
function Collision2D:GetContact(p1) end

