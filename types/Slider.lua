---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Slider : Selectable
---@field colorMultiplier number
---@field direction integer
---@field disabledColor Color
---@field disabledTrigger string
---@field enabled boolean
---@field fadeDuration number
---@field fillRect RectTransform?
---@field handleRect RectTransform?
---@field highlightedColor Color
---@field highlightedTrigger string
---@field interactable boolean
---@field maxValue number
---@field minValue number
---@field navigationEnabled boolean
---@field normalColor Color
---@field normalTrigger string
---@field normalizedValue number
---@field onValueChanged SliderEvent (read-only)
---@field pressedColor Color
---@field pressedTrigger string
---@field selectedColor Color
---@field selectedTrigger string
---@field targetGraphic Graphic?
---@field transition integer
---@field value number
---@field wholeNumbers boolean
Slider = {}

---@param p1 number
function Slider:SetValueWithoutNotify(p1) end

