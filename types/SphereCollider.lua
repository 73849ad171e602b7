---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A sphere collision shape
---@class SphereCollider : Collider
---@field center Vector3
---@field enabled boolean
---@field isTrigger boolean
---@field radius number
SphereCollider = {}

