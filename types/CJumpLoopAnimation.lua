---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CJumpLoopAnimation : Component
---@field duration number
---@field enabled boolean
---@field endPos Vector2
---@field speedCurve integer
CJumpLoopAnimation = {}

