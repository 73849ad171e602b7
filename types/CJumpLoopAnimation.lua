---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Settings of a jump loop (no tween of its own)
---@class CJumpLoopAnimation : Component
---@field duration number
---@field enabled boolean An enabled component of an active node gets its updates
---@field endPos Vector2
---@field speedCurve integer
CJumpLoopAnimation = {}

