---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Marks a node as a physics body
---@class Rigidbody : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field isKinematic boolean Kept for templates; kinematic or not, its colliders move and trigger alike
---@field useGravity boolean Kept for templates; nothing falls (no forces in 3D)
Rigidbody = {}

