---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Graphic : Component
---@field alpha number
---@field canvas Canvas? (read-only)
---@field color Color
---@field depth integer (read-only)
---@field enabled boolean
---@field raycastPadding Vector4
---@field raycastTarget boolean
---@field rectTransform RectTransform? (read-only)
Graphic = {}

---@param p1 number
---@param p2 number
---@param p3 boolean
function Graphic:CrossFadeAlpha(p1, p2, p3) end

---@param p1 Color
---@param p2 number
---@param p3 boolean
---@param p4 boolean
function Graphic:CrossFadeColor(p1, p2, p3, p4) end

---@return number
function Graphic:GetInheritedAlpha() end

function Graphic:SetAllDirty() end

function Graphic:SetLayoutDirty() end

function Graphic:SetVerticesDirty() end

