---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A box collision shape
---@class BoxCollider : Collider
---@field center Vector3 Centre of the box in the node's local space
---@field enabled boolean An enabled component of an active node gets its updates
---@field isTrigger boolean A trigger volume: overlaps call OnTriggerEnter / OnTriggerExit on both nodes
---@field size Vector3 Edge lengths in the node's local space (its scale applies)
BoxCollider = {}

