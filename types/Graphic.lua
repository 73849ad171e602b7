---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Something drawn in the interface
---@class Graphic : Component
---@field alpha number
---@field canvas Canvas? (read-only) The canvas it draws on
---@field color Color
---@field depth integer (read-only)
---@field enabled boolean An enabled component of an active node gets its updates
---@field raycastPadding Vector4
---@field raycastTarget boolean
---@field rectTransform RectTransform? (read-only) Its rectangle
Graphic = {}

--- Fades its tint alpha over time
---@param alpha number
---@param duration number
---@param ignoreTimeScale boolean
function Graphic:CrossFadeAlpha(alpha, duration, ignoreTimeScale) end

--- Fades its tint to a colour over time
---@param color Color
---@param duration number
---@param ignoreTimeScale boolean
---@param useAlpha boolean
function Graphic:CrossFadeColor(color, duration, ignoreTimeScale, useAlpha) end

--- Its alpha times its canvas groups' alphas
---@return number
function Graphic:GetInheritedAlpha() end

--- Rebuilds its layout, vertices and material
function Graphic:SetAllDirty() end

--- Lays it out again
function Graphic:SetLayoutDirty() end

--- Rebuilds its vertices
function Graphic:SetVerticesDirty() end

