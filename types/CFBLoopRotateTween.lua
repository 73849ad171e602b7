---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CFBLoopRotateTween : Component
---@field enabled boolean
---@field endEuler Vector3
---@field m_Tweener Tween (read-only)
---@field startEuler Vector3
---@field time number
CFBLoopRotateTween = {}

