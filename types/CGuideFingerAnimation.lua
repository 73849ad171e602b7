---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CGuideFingerAnimation : Component
---@field enabled boolean
---@field m_circleSequence Tween (read-only)
---@field m_fingerSequence Tween (read-only)
CGuideFingerAnimation = {}

