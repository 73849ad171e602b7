---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CLoopRotateTween : Component
---@field enabled boolean
---@field rotateEuler Vector3
CLoopRotateTween = {}

