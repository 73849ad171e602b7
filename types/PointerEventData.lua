---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class PointerEventData
---@field button integer (read-only)
---@field clickCount integer (read-only)
---@field delta Vector2 (read-only)
---@field dragging boolean (read-only)
---@field pointerCurrentRaycast Node? (read-only)
---@field pointerDrag Node? (read-only)
---@field pointerEnter Node? (read-only)
---@field pointerId integer (read-only)
---@field pointerPress Node? (read-only)
---@field position Vector2 (read-only)
---@field pressPosition Vector2 (read-only)
---@field scrollDelta Vector2 (read-only)
PointerEventData = {}

