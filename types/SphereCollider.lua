---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A sphere collision shape
---@class SphereCollider : Collider
---@field center Vector3
---@field enabled boolean An enabled component of an active node gets its updates
---@field isTrigger boolean
---@field radius number
SphereCollider = {}

