---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CBuildBubbleShakeAnimation : Component
---@field enabled boolean
---@field isShake boolean
---@field m_TweenSequence Tween (read-only)
---@field shakeInterval number
CBuildBubbleShakeAnimation = {}

