---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Collider2D : Component
---@field attachedRigidbody Rigidbody2D? (read-only)
---@field bounciness number
---@field density number
---@field enabled boolean
---@field friction number
---@field gameObject Node? (read-only)
---@field isTrigger boolean
---@field offset Vector2
Collider2D = {}

---@param p1 Vector2
---@return boolean
function Collider2D:OverlapPoint(p1) end

