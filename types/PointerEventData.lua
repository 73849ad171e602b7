---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A pointer event as a script keeps it (a copy)
---@class PointerEventData
---@field button integer (read-only) Mouse button (0 left)
---@field clickCount integer (read-only) Clicks in a row
---@field delta Vector2 (read-only) Movement since the last event
---@field dragging boolean (read-only) True during a drag
---@field pointerCurrentRaycast Node? (read-only) Node hit by the current raycast
---@field pointerDrag Node? (read-only) Node being dragged
---@field pointerEnter Node? (read-only) Node the pointer is over
---@field pointerId integer (read-only) Finger or mouse button id
---@field pointerPress Node? (read-only) Node that took the press
---@field position Vector2 (read-only) Screen position
---@field pressPosition Vector2 (read-only) Where the press began
---@field scrollDelta Vector2 (read-only) Wheel movement
PointerEventData = {}

