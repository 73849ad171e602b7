---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CUINextList : Component
---@field activeList table (read-only)
---@field adsorbRange number
---@field adsorbSize Vector2
---@field bufferSize number
---@field direction integer
---@field enabled boolean
---@field hideCount integer (read-only)
---@field isAdsorb boolean
---@field isLoop boolean
---@field isScale boolean
---@field mAdsorbDirection CUINextList.EAdsorbDirection (read-only)
---@field m_AnimSpeed number
---@field m_EndIndex integer (read-only)
---@field m_IsDown boolean (read-only)
---@field m_IsInit boolean (read-only)
---@field m_IsRolling boolean (read-only)
---@field m_LoopVector3 Vector3 (read-only)
---@field m_MaxIndex integer (read-only)
---@field m_MaxVelocity number
---@field m_MousePos Vector3 (read-only)
---@field m_PoolSize integer (read-only)
---@field m_RollSpeed number
---@field m_ScrollFirstPosition number (read-only)
---@field m_ScrollLastPosition number (read-only)
---@field m_StartIndex integer (read-only)
---@field m_hideItemIndex integer
---@field spacing Vector2
CUINextList = {}

---@param p1? function
---@param p2? table
function CUINextList:BindValueChangedCallback(p1, p2) end

---@param p1 number
---@param p2? table
function CUINextList:Init(p1, p2) end

---@param p1 integer
---@param p2 integer
---@param p3 number
---@param p4 number
---@param p5? number
---@param p6 function
function CUINextList:ItemToIndex(p1, p2, p3, p4, p5, p6) end

function CUINextList:RefreshAllItem() end

---@param p1 integer
function CUINextList:RefreshItemByItem(p1) end

---@param p1 integer
---@param p2 integer
---@param p3 number
---@param p4 integer
---@param p5? number
---@param p6 function
function CUINextList:RollToIndex(p1, p2, p3, p4, p5, p6) end

---@param p1 RectTransform
---@param p2 Vector2
function CUINextList:SetRectTransformSize(p1, p2) end

---@enum CUINextList.EAdsorbDirection
CUINextList.EAdsorbDirection = {
    PositiveDirection = 0,
    NegativeDirection = 1,
}

---@enum CUINextList.EDirection
CUINextList.EDirection = {
    Vertical = 0,
    Horizontal = 1,
}

---@class CUINextList.Item
---@field go Node? (read-only)
---@field index integer (read-only)
---@field x number (read-only)
---@field y number (read-only)
CUINextList.Item = {}

