---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class ContactPoint2D
---@field normal Vector2
---@field point Vector2
---@field separation number
ContactPoint2D = {}

