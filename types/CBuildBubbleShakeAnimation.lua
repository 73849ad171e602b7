---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Pops a bubble in, then rocks it at intervals
---@class CBuildBubbleShakeAnimation : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field isShake boolean Rocks after popping in (read a second after each enable)
---@field m_TweenSequence Tween (read-only) The running sequence
---@field shakeInterval number Seconds of rest between rocks, default 8
CBuildBubbleShakeAnimation = {}

