---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A sphere collision shape
---@class SphereCollider : Collider
---@field center Vector3 Centre of the sphere in the node's local space
---@field enabled boolean An enabled component of an active node gets its updates
---@field isTrigger boolean A trigger volume: overlaps call OnTriggerEnter / OnTriggerExit on both nodes
---@field radius number Radius, scaled by the node's largest scale axis
SphereCollider = {}

