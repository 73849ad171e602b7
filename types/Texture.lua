---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- An image
---@class Texture : Asset
---@field height integer (read-only) Height in pixels
---@field width integer (read-only) Width in pixels
Texture = {}

--- The colour of one pixel, channels 0 to 1
---@param x integer
---@param y integer
---@return Color
function Texture:GetPixel(x, y) end

