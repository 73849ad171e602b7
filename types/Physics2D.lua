---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- 2D physics settings and queries
---@class Physics2D
---@field gravity Vector2 World gravity
Physics2D = {}

--- The first 2D collider containing a point on the mask's layers (nil for none)
---@param point Vector2
---@param layerMask? integer
---@return Collider2D?
function Physics2D.OverlapPoint(point, layerMask) end

