---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CUICollider : Graphic
---@field alpha number
---@field color Color
---@field depth integer (read-only)
---@field enabled boolean
---@field gameObject Node? (read-only)
---@field points table
---@field raycastPadding Vector4
---@field raycastTarget boolean
CUICollider = {}

---@param p1 Vector2
---@return boolean
function CUICollider:Raycast(p1) end

