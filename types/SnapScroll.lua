---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A horizontal scroll view that moves a page at a time
---@class SnapScroll : ScrollRect
---@field content RectTransform? The rectangle that moves (nil: nothing scrolls)
---@field decelerationRate number Fraction of the glide speed kept after one second (default 0.135)
---@field elasticity number Spring-back smoothing time in seconds of elastic movement (default 0.1)
---@field enabled boolean An enabled component of an active node gets its updates
---@field horizontal boolean Scrolls sideways
---@field horizontalNormalizedPosition number Horizontal scroll position, 0 at the left end to 1 at the right
---@field inertia boolean Keeps gliding after a drag is released
---@field isMoving boolean (read-only) True while a page move runs
---@field m_SnapSpeed number Page glide speed in pixels per second, default 100
---@field m_maxTime number Longest page glide in seconds, default 0.2
---@field m_offsetValue number Drag in pixels past which it turns the page, default 30
---@field m_startPos Vector3 (read-only) Content position at the drag's start
---@field m_width integer Page width in pixels, default 677 (0 or less: no paging)
---@field movementType integer At the edges: 0 unrestricted, 1 elastic (springs back), 2 clamped
---@field scrollSensitivity number Content units moved per unit of wheel scroll (default 1)
---@field velocity Vector2 Content speed in units per second
---@field vertical boolean Scrolls up and down
---@field verticalNormalizedPosition number Vertical scroll position, 0 at the bottom to 1 at the top
---@field viewport RectTransform? The visible area (nil: its own rectangle)
SnapScroll = {}

--- Feeds the start of a drag
---@param position? Vector2
---@param delta? Vector2
function SnapScroll:OnBeginDrag(position, delta) end

--- Feeds the end of a drag (pages on when far enough)
---@param position? Vector2
---@param delta? Vector2
function SnapScroll:OnEndDrag(position, delta) end

