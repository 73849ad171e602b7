---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class PointsCollider2D : Collider2D
---@field bounciness number
---@field density number
---@field enabled boolean An enabled component of an active node gets its updates
---@field friction number
---@field isTrigger boolean
---@field offset Vector2
---@field points table
PointsCollider2D = {}

