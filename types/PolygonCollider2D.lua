---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A 2D polygon shape
---@class PolygonCollider2D : Collider2D
---@field bounciness number
---@field density number
---@field enabled boolean An enabled component of an active node gets its updates
---@field friction number
---@field isTrigger boolean
---@field offset Vector2
---@field points table
PolygonCollider2D = {}

