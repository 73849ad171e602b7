---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- One contact of a 2D collision
---@class ContactPoint2D
---@field normal Vector2 Contact normal
---@field point Vector2 Contact point
---@field separation number Distance between the shapes at the contact
ContactPoint2D = {}

