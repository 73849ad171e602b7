---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A scrolling view of a content rectangle
---@class ScrollRect : Component
---@field content RectTransform?
---@field decelerationRate number
---@field elasticity number
---@field enabled boolean An enabled component of an active node gets its updates
---@field horizontal boolean
---@field horizontalNormalizedPosition number
---@field inertia boolean
---@field movementType integer
---@field normalizedPosition Vector2 Scroll position, 0 to 1 on each axis
---@field onValueChanged ScrollRectEvent (read-only) Called with the normalised position as it scrolls
---@field scrollSensitivity number
---@field velocity Vector2
---@field vertical boolean
---@field verticalNormalizedPosition number
---@field viewport RectTransform?
ScrollRect = {}

--- Stops the glide
function ScrollRect:StopMovement() end

---@enum ScrollRect.MovementType
ScrollRect.MovementType = {
    Unrestricted = 0,
    Elastic = 1,
    Clamped = 2,
}

