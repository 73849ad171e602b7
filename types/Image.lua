---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Draws a sprite
---@class Image : Graphic
---@field alpha number
---@field alphaHitTestMinimumThreshold number
---@field color Color
---@field depth integer (read-only)
---@field enabled boolean An enabled component of an active node gets its updates
---@field fillAmount number
---@field fillCenter boolean
---@field fillClockwise boolean
---@field fillMethod integer
---@field fillOrigin integer
---@field overrideSprite Sprite A sprite drawn instead of sprite (nil for none)
---@field preserveAspect boolean
---@field raycastPadding Vector4
---@field raycastTarget boolean
---@field sprite Sprite The sprite drawn (nil for none)
---@field type integer
Image = {}

--- Sizes the rectangle to the sprite's pixels
function Image:SetNativeSize() end

