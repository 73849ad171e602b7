---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A horizontal scroll view that moves a page at a time
---@class SnapScroll : ScrollRect
---@field content RectTransform?
---@field decelerationRate number
---@field elasticity number
---@field enabled boolean An enabled component of an active node gets its updates
---@field horizontal boolean
---@field horizontalNormalizedPosition number
---@field inertia boolean
---@field isMoving boolean (read-only) True while a page move runs
---@field m_SnapSpeed number Page glide speed in pixels per second, default 100
---@field m_maxTime number Longest page glide in seconds, default 0.2
---@field m_offsetValue number Drag in pixels past which it turns the page, default 30
---@field m_startPos Vector3 (read-only) Content position at the drag's start
---@field m_width integer Page width in pixels, default 677 (0 or less: no paging)
---@field movementType integer
---@field scrollSensitivity number
---@field velocity Vector2
---@field vertical boolean
---@field verticalNormalizedPosition number
---@field viewport RectTransform?
SnapScroll = {}

--- Feeds the start of a drag
---@param position? Vector2
---@param delta? Vector2
function SnapScroll:OnBeginDrag(position, delta) end

--- Feeds the end of a drag (pages on when far enough)
---@param position? Vector2
---@param delta? Vector2
function SnapScroll:OnEndDrag(position, delta) end

