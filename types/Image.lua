---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Draws a sprite
---@class Image : Graphic
---@field alpha number The alpha of its colour, 0 to 1
---@field alphaHitTestMinimumThreshold number Hits count only where the sprite's alpha is at least this (0: everywhere, above 1: nowhere)
---@field color Color Its colour, drawn times the state tint and the canvas groups' alpha
---@field depth integer (read-only) Drawing-order index in its root canvas, higher on top; set by hit tests (-1 before)
---@field enabled boolean An enabled component of an active node gets its updates
---@field fillAmount number Fraction a filled image shows, 0 to 1 (clamped)
---@field fillCenter boolean Sliced and tiled images draw their centre (off: only the border)
---@field fillClockwise boolean Radial fills turn clockwise (off: anticlockwise)
---@field fillMethod integer Filled images: 0 horizontal, 1 vertical, 2 radial 90°, 3 radial 180°, 4 radial 360°
---@field fillOrigin integer Where the fill starts: 0 left or bottom, 1 right or top; radial fills 0 to 3 round the rectangle
---@field overrideSprite Sprite A sprite drawn instead of sprite (nil for none)
---@field preserveAspect boolean Simple and filled images keep the sprite's proportions inside the rectangle
---@field raycastPadding Vector4 Inset of its hit area (left, bottom, right, top); negative widens it
---@field raycastTarget boolean Takes pointer hits (off: presses go to what lies below)
---@field sprite Sprite The sprite drawn (nil for none)
---@field type integer 0 simple, 1 sliced, 2 tiled, 3 filled
Image = {}

--- Sizes the rectangle to the sprite's pixels
function Image:SetNativeSize() end

