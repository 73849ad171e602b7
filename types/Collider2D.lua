---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A 2D collision shape
---@class Collider2D : Component
---@field attachedRigidbody Rigidbody2D? (read-only) The body it belongs to (nil for none)
---@field bounciness number Share of speed kept on a bounce: 0 none, 1 all
---@field density number Mass per unit of area, giving the body its mass
---@field enabled boolean An enabled component of an active node gets its updates
---@field friction number Surface friction, 0 slides freely (default 0.4)
---@field gameObject Node? (read-only) Its node
---@field isTrigger boolean Passes through others and calls OnTriggerEnter2D / OnTriggerExit2D instead of colliding
---@field offset Vector2 Shift of the shape from the node's origin, in its local space
Collider2D = {}

--- True when the point lies inside the shape
---@param point Vector2
---@return boolean
function Collider2D:OverlapPoint(point) end

