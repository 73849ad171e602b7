---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Settings of a jump loop (no tween of its own)
---@class CJumpLoopAnimation : Component
---@field duration number Seconds of the jump, default 0.2; kept, not played
---@field enabled boolean An enabled component of an active node gets its updates
---@field endPos Vector2 Top of the jump, default (0, 10); kept, not played
---@field speedCurve integer Ease number of the jump, default 21 (OutCirc); kept, not played
CJumpLoopAnimation = {}

