---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A scrolling view of a content rectangle
---@class ScrollRect : Component
---@field content RectTransform? The rectangle that moves (nil: nothing scrolls)
---@field decelerationRate number Fraction of the glide speed kept after one second (default 0.135)
---@field elasticity number Spring-back smoothing time in seconds of elastic movement (default 0.1)
---@field enabled boolean An enabled component of an active node gets its updates
---@field horizontal boolean Scrolls sideways
---@field horizontalNormalizedPosition number Horizontal scroll position, 0 at the left end to 1 at the right
---@field inertia boolean Keeps gliding after a drag is released
---@field movementType integer At the edges: 0 unrestricted, 1 elastic (springs back), 2 clamped
---@field normalizedPosition Vector2 Scroll position, 0 to 1 on each axis
---@field onValueChanged ScrollRectEvent (read-only) Called with the normalised position as it scrolls
---@field scrollSensitivity number Content units moved per unit of wheel scroll (default 1)
---@field velocity Vector2 Content speed in units per second
---@field vertical boolean Scrolls up and down
---@field verticalNormalizedPosition number Vertical scroll position, 0 at the bottom to 1 at the top
---@field viewport RectTransform? The visible area (nil: its own rectangle)
ScrollRect = {}

--- Stops the glide
function ScrollRect:StopMovement() end

---@enum ScrollRect.MovementType
ScrollRect.MovementType = {
    Unrestricted = 0,
    Elastic = 1,
    Clamped = 2,
}

