---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CModelColorFlash : Component
---@field colorRatioMax number
---@field colorRatioMin number
---@field enabled boolean
---@field flashSpeed number
---@field m_ChildMatList Material[] (read-only)
---@field m_ColorRatio number
---@field m_ColorRatioDirection integer
---@field m_DurationTime number
---@field m_IsFlash boolean
CModelColorFlash = {}

---@param p1 boolean
---@param p2 number
function CModelColorFlash:SetFlash(p1, p2) end

---@param p1? Node
---@param p2 number
---@param p3 number
---@param p4 number
---@return CModelColorFlash?
function CModelColorFlash.AddComponent(p1, p2, p3, p4) end

