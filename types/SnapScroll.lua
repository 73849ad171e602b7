---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class SnapScroll : ScrollRect
---@field content RectTransform?
---@field decelerationRate number
---@field elasticity number
---@field enabled boolean
---@field horizontal boolean
---@field horizontalNormalizedPosition number
---@field inertia boolean
---@field isMoving boolean (read-only)
---@field m_SnapSpeed number
---@field m_maxTime number
---@field m_offsetValue number
---@field m_startPos Vector3 (read-only)
---@field m_width integer
---@field movementType integer
---@field scrollSensitivity number
---@field velocity Vector2
---@field vertical boolean
---@field verticalNormalizedPosition number
---@field viewport RectTransform?
SnapScroll = {}

---@param p1? Vector2
---@param p2? Vector2
function SnapScroll:OnBeginDrag(p1, p2) end

---@param p1? Vector2
---@param p2? Vector2
function SnapScroll:OnEndDrag(p1, p2) end

