---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CGameObjectCommonUtility : Component
---@field enabled boolean
---@field m_TempVec3 Vector3
CGameObjectCommonUtility = {}

---@param p1 number
---@param p2 number
---@param p3 number
function CGameObjectCommonUtility:AddLocalPosition(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@param p3 number
function CGameObjectCommonUtility:AddPosition(p1, p2, p3) end

---@return number
---@return number
---@return number
function CGameObjectCommonUtility:GetLocalEulerAngles() end

---@return number
---@return number
---@return number
function CGameObjectCommonUtility:GetLocalPosition() end

---@return number
---@return number
---@return number
function CGameObjectCommonUtility:GetLocalScale() end

---@return number
---@return number
---@return number
function CGameObjectCommonUtility:GetPosition() end

---@param p1 number
---@param p2 number
---@param p3 number
function CGameObjectCommonUtility:SetLocalEulerAngles(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@param p3 number
function CGameObjectCommonUtility:SetLocalPosition(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@param p3 number
function CGameObjectCommonUtility:SetLocalScale(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@param p3 number
function CGameObjectCommonUtility:SetLookRotation(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@param p3 number
function CGameObjectCommonUtility:SetPosition(p1, p2, p3) end

---@param p1 number
---@param p2 number
---@param p3 number
---@param p4 number
---@overload fun(self: CGameObjectCommonUtility, p1: number, p2: number, p3: number)
function CGameObjectCommonUtility:SetRotation(p1, p2, p3, p4) end

---@param p1? Node
---@return CGameObjectCommonUtility?
function CGameObjectCommonUtility.GetComponent(p1) end

