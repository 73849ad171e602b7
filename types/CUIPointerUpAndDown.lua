---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CUIPointerUpAndDown : Component
---@field enabled boolean
CUIPointerUpAndDown = {}

---@param p1 function
function CUIPointerUpAndDown:OnAddPointerDownListener(p1) end

---@param p1 function
function CUIPointerUpAndDown:OnAddPointerUpListener(p1) end

