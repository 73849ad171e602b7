---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A 2D collision as handed to callbacks
---@class Collision2D
---@field collider Collider2D? (read-only) The other collider
---@field contactCount integer (read-only) Number of contact points
---@field contacts ContactPoint2D[] The contact points
---@field gameObject Node? (read-only) The other node
---@field otherCollider Collider2D? (read-only) This node's collider
---@field otherRigidbody Rigidbody2D? (read-only) This node's body
---@field relativeVelocity Vector2 Relative velocity of the two bodies
---@field rigidbody Rigidbody2D? (read-only) The other body
---@field transform Transform? (read-only) The other node's transform
Collision2D = {}

--- One contact point by index from 0
---@param index integer
---@return ContactPoint2D
function Collision2D:GetContact(index) end

