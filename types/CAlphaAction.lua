---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CAlphaAction : CTweenAction
---@field m_Alpha number
CAlphaAction = {}

---@param p1? Node
---@param p2 number
---@param p3 number
---@return CAlphaAction
function CAlphaAction.Allocate(p1, p2, p3) end

