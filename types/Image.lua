---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Image : Graphic
---@field alpha number
---@field alphaHitTestMinimumThreshold number
---@field color Color
---@field depth integer (read-only)
---@field enabled boolean
---@field fillAmount number
---@field fillCenter boolean
---@field fillClockwise boolean
---@field fillMethod integer
---@field fillOrigin integer
---@field overrideSprite Sprite
---@field preserveAspect boolean
---@field raycastPadding Vector4
---@field raycastTarget boolean
---@field sprite Sprite
---@field type integer
Image = {}

function Image:SetNativeSize() end

