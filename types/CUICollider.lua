---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A pointer hit area shaped by a polygon, drawing nothing
---@class CUICollider : Graphic
---@field alpha number
---@field color Color
---@field depth integer (read-only)
---@field enabled boolean An enabled component of an active node gets its updates
---@field gameObject Node? (read-only) Its node
---@field points table Hit polygon in the rectangle's local space (fewer than 3 points: the whole rectangle)
---@field raycastPadding Vector4
---@field raycastTarget boolean
CUICollider = {}

--- True when the screen point lies in the hit area
---@param screenPoint Vector2
---@return boolean
function CUICollider:Raycast(screenPoint) end

