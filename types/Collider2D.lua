---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A 2D collision shape
---@class Collider2D : Component
---@field attachedRigidbody Rigidbody2D? (read-only) The body it belongs to (nil for none)
---@field bounciness number
---@field density number
---@field enabled boolean An enabled component of an active node gets its updates
---@field friction number
---@field gameObject Node? (read-only) Its node
---@field isTrigger boolean
---@field offset Vector2
Collider2D = {}

--- True when the point lies inside the shape
---@param point Vector2
---@return boolean
function Collider2D:OverlapPoint(point) end

