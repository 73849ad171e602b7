---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A rectangle of a texture drawn by images
---@class Sprite : Asset
---@field pivot Vector2 (read-only) Pivot as a fraction of the rectangle
---@field pixelsPerUnit number (read-only) Pixels per world unit
---@field rect table<string, number> (read-only) Its rectangle in the texture, as {x, y, width, height} in pixels
---@field texture Texture (read-only) The texture it comes from
Sprite = {}

