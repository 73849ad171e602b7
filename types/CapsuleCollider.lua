---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A capsule collision shape
---@class CapsuleCollider : Collider
---@field center Vector3
---@field direction integer
---@field enabled boolean An enabled component of an active node gets its updates
---@field height number
---@field isTrigger boolean
---@field radius number
CapsuleCollider = {}

