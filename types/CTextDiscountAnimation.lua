---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CTextDiscountAnimation : Component
---@field enabled boolean
---@field m_Sequence Tween (read-only)
---@field readLineObject Node?
CTextDiscountAnimation = {}

---@param p1 number
---@param p2 string
---@param p3 string
function CTextDiscountAnimation:PlayAnimation(p1, p2, p3) end

