---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A 2D circle shape
---@class CircleCollider2D : Collider2D
---@field bounciness number Share of speed kept on a bounce: 0 none, 1 all
---@field density number Mass per unit of area, giving the body its mass
---@field enabled boolean An enabled component of an active node gets its updates
---@field friction number Surface friction, 0 slides freely (default 0.4)
---@field isTrigger boolean Passes through others and calls OnTriggerEnter2D / OnTriggerExit2D instead of colliding
---@field offset Vector2 Shift of the shape from the node's origin, in its local space
---@field radius number Radius, scaled by the node's larger scale axis
CircleCollider2D = {}

