---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A tapping tutorial finger with a spreading ripple
---@class CGuideFingerAnimation : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_circleSequence Tween (read-only) The ripple's sequence
---@field m_fingerSequence Tween (read-only) The finger's sequence
CGuideFingerAnimation = {}

