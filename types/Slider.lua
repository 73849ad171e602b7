---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A value chosen by dragging a handle
---@class Slider : Selectable
---@field colorMultiplier number
---@field direction integer
---@field disabledColor Color
---@field disabledTrigger string
---@field enabled boolean An enabled component of an active node gets its updates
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
---@field onValueChanged SliderEvent (read-only) Called with the new value
---@field pressedColor Color
---@field pressedTrigger string
---@field selectedColor Color
---@field selectedTrigger string
---@field targetGraphic Graphic? The graphic tinted by its state
---@field transition integer
---@field value number
---@field wholeNumbers boolean
Slider = {}

--- Sets the value without calling the listeners
---@param value number
function Slider:SetValueWithoutNotify(value) end

