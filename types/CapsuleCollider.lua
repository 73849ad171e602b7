---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A capsule collision shape
---@class CapsuleCollider : Collider
---@field center Vector3 Centre of the capsule in the node's local space
---@field direction integer Axis it lies along: 0 x, 1 y, 2 z (any other value y)
---@field enabled boolean An enabled component of an active node gets its updates
---@field height number Length end to end, caps included
---@field isTrigger boolean A trigger volume: overlaps call OnTriggerEnter / OnTriggerExit on both nodes
---@field radius number Radius of its body and end caps
CapsuleCollider = {}

