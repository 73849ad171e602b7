---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A pointer hit area shaped by a polygon, drawing nothing
---@class CUICollider : Graphic
---@field alpha number The alpha of its colour, 0 to 1
---@field color Color Its colour, drawn times the state tint and the canvas groups' alpha
---@field depth integer (read-only) Drawing-order index in its root canvas, higher on top; set by hit tests (-1 before)
---@field enabled boolean An enabled component of an active node gets its updates
---@field gameObject Node? (read-only) Its node
---@field points table Hit polygon in the rectangle's local space (fewer than 3 points: the whole rectangle)
---@field raycastPadding Vector4 Inset of its hit area (left, bottom, right, top); negative widens it
---@field raycastTarget boolean Takes pointer hits (off: presses go to what lies below)
CUICollider = {}

--- True when the screen point lies in the hit area
---@param screenPoint Vector2
---@return boolean
function CUICollider:Raycast(screenPoint) end

