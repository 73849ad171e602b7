---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Turns its node at a constant rate
---@class CLoopRotateTween : Component
---@field enabled boolean
---@field rotateEuler Vector3
CLoopRotateTween = {}

