---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CRotateAction : CTweenAction
---@field m_Loop integer
---@field m_Vector2 Vector3
CRotateAction = {}

---@param p1? Node
---@param p2 Vector3
---@param p3 number
---@return CRotateAction
function CRotateAction.Allocate(p1, p2, p3) end

