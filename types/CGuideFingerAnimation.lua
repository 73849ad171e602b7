---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A tapping tutorial finger with a spreading ripple
---@class CGuideFingerAnimation : Component
---@field enabled boolean
---@field m_circleSequence Tween (read-only) The ripple's sequence
---@field m_fingerSequence Tween (read-only) The finger's sequence
CGuideFingerAnimation = {}

