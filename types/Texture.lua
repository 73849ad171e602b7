---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Texture : Asset
---@field height integer (read-only)
---@field width integer (read-only)
Texture = {}

---@param p1 integer
---@param p2 integer
---@return Color
function Texture:GetPixel(p1, p2) end

