---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Pops a bubble in, then rocks it at intervals
---@class CBuildBubbleShakeAnimation : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field isShake boolean
---@field m_TweenSequence Tween (read-only) The running sequence
---@field shakeInterval number
CBuildBubbleShakeAnimation = {}

