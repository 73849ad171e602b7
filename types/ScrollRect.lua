---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class ScrollRect : Component
---@field content RectTransform?
---@field decelerationRate number
---@field elasticity number
---@field enabled boolean
---@field horizontal boolean
---@field horizontalNormalizedPosition number
---@field inertia boolean
---@field movementType integer
---@field normalizedPosition Vector2
---@field onValueChanged ScrollRectEvent (read-only)
---@field scrollSensitivity number
---@field velocity Vector2
---@field vertical boolean
---@field verticalNormalizedPosition number
---@field viewport RectTransform?
ScrollRect = {}

function ScrollRect:StopMovement() end

---@enum ScrollRect.MovementType
ScrollRect.MovementType = {
    Unrestricted = 0,
    Elastic = 1,
    Clamped = 2,
}

