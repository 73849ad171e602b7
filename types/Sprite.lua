---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Sprite : Asset
---@field pivot Vector2 (read-only)
---@field pixelsPerUnit number (read-only)
---@field rect table<string, number> (read-only)
---@field texture Texture (read-only)
Sprite = {}

