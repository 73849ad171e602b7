---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CScaleAction : CTweenAction
---@field m_Vector3 Vector3
CScaleAction = {}

---@param p1? Node
---@param p2 Vector3
---@param p3 number
---@return CScaleAction
function CScaleAction.Allocate(p1, p2, p3) end

