---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Strikes through an old price and flips to the new one
---@class CTextDiscountAnimation : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_Sequence Tween (read-only) The running sequence
---@field readLineObject Node? The strike-through line, scaled in over the old price, then hidden (nil: none)
CTextDiscountAnimation = {}

--- Strikes through content1, then flips the text to content2 (0.55 s after the delay)
---@param delayTime number
---@param content1 string
---@param content2 string
function CTextDiscountAnimation:PlayAnimation(delayTime, content1, content2) end

