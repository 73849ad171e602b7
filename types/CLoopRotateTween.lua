---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Turns its node at a constant rate
---@class CLoopRotateTween : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field rotateEuler Vector3 Local Euler angles added per second, in degrees
CLoopRotateTween = {}

