---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A box collision shape
---@class BoxCollider : Collider
---@field center Vector3
---@field enabled boolean An enabled component of an active node gets its updates
---@field isTrigger boolean
---@field size Vector3
BoxCollider = {}

