---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A 2D box shape
---@class BoxCollider2D : Collider2D
---@field bounciness number
---@field density number
---@field enabled boolean An enabled component of an active node gets its updates
---@field friction number
---@field isTrigger boolean
---@field offset Vector2
---@field size Vector2
BoxCollider2D = {}

