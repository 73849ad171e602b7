---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A value chosen by dragging a handle
---@class Slider : Selectable
---@field colorMultiplier number Multiplies every state tint (default 1)
---@field direction integer 0 left to right, 1 right to left, 2 bottom to top, 3 top to bottom
---@field disabledColor Color Tint when not interactable
---@field disabledTrigger string Animation trigger named for the disabled state
---@field enabled boolean An enabled component of an active node gets its updates
---@field fadeDuration number Seconds a tint change fades over (default 0.1)
---@field fillRect RectTransform? Rectangle stretched from the start to the value (nil for none)
---@field handleRect RectTransform? Rectangle placed at the value (nil for none)
---@field highlightedColor Color Tint while the pointer is over it
---@field highlightedTrigger string Animation trigger named for the highlighted state
---@field interactable boolean Takes input; off shows the disabled state and gives up the selection
---@field maxValue number Value at the end (default 1)
---@field minValue number Value at the start (default 0)
---@field navigationEnabled boolean A press makes it the selected element
---@field normalColor Color Tint when idle
---@field normalTrigger string Animation trigger named for the normal state
---@field normalizedValue number The value as 0 to 1 across the range
---@field onValueChanged SliderEvent (read-only) Called with the new value
---@field pressedColor Color Tint while pressed
---@field pressedTrigger string Animation trigger named for the pressed state
---@field selectedColor Color Tint while selected
---@field selectedTrigger string Animation trigger named for the selected state
---@field targetGraphic Graphic? The graphic its states show on (default: the graphic on its node)
---@field transition integer How states show: 0 none, 1 colour tint, 2 sprite swap, 3 animation trigger
---@field value number Current value, clamped to the range; a change calls onValueChanged
---@field wholeNumbers boolean Rounds the value to whole numbers
Slider = {}

--- Sets the value without calling the listeners
---@param value number
function Slider:SetValueWithoutNotify(value) end

