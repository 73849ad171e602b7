---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Marks a node as a physics body
---@class Rigidbody : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field isKinematic boolean
---@field useGravity boolean
Rigidbody = {}

