---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CLoopMoveTween : Component
---@field enabled boolean
---@field from Vector3
---@field m_DeltaVec3 Vector3
---@field m_Value number
---@field speed number
---@field to Vector3
CLoopMoveTween = {}

