---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Something drawn in the interface
---@class Graphic : Component
---@field alpha number The alpha of its colour, 0 to 1
---@field canvas Canvas? (read-only) The canvas it draws on
---@field color Color Its colour, drawn times the state tint and the canvas groups' alpha
---@field depth integer (read-only) Drawing-order index in its root canvas, higher on top; set by hit tests (-1 before)
---@field enabled boolean An enabled component of an active node gets its updates
---@field raycastPadding Vector4 Inset of its hit area (left, bottom, right, top); negative widens it
---@field raycastTarget boolean Takes pointer hits (off: presses go to what lies below)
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

