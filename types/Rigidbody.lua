---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Rigidbody : Component
---@field enabled boolean
---@field isKinematic boolean
---@field useGravity boolean
Rigidbody = {}

