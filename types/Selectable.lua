---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- An interface element that can be selected and interacted with
---@class Selectable : Component
---@field colorMultiplier number Multiplies every state tint (default 1)
---@field disabledColor Color Tint when not interactable
---@field disabledTrigger string Animation trigger named for the disabled state
---@field enabled boolean An enabled component of an active node gets its updates
---@field fadeDuration number Seconds a tint change fades over (default 0.1)
---@field highlightedColor Color Tint while the pointer is over it
---@field highlightedTrigger string Animation trigger named for the highlighted state
---@field image Image? (read-only) Its image
---@field interactable boolean Takes input; off shows the disabled state and gives up the selection
---@field navigationEnabled boolean A press makes it the selected element
---@field normalColor Color Tint when idle
---@field normalTrigger string Animation trigger named for the normal state
---@field pressedColor Color Tint while pressed
---@field pressedTrigger string Animation trigger named for the pressed state
---@field selectedColor Color Tint while selected
---@field selectedTrigger string Animation trigger named for the selected state
---@field targetGraphic Graphic? The graphic tinted by its state
---@field transition integer How states show: 0 none, 1 colour tint, 2 sprite swap, 3 animation trigger
Selectable = {}

--- True when it takes input
---@return boolean
function Selectable:IsInteractable() end

--- Makes it the selected element
function Selectable:Select() end

