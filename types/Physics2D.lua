---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Physics2D
---@field gravity Vector2
Physics2D = {}

---@param p1 Vector2
---@param p2? integer
---@return Collider2D?
function Physics2D.OverlapPoint(p1, p2) end

