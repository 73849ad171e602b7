---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A clickable element
---@class Button : Selectable
---@field colorMultiplier number Multiplies every state tint (default 1)
---@field disabledColor Color Tint when not interactable
---@field disabledTrigger string Animation trigger named for the disabled state
---@field enabled boolean An enabled component of an active node gets its updates
---@field fadeDuration number Seconds a tint change fades over (default 0.1)
---@field highlightedColor Color Tint while the pointer is over it
---@field highlightedTrigger string Animation trigger named for the highlighted state
---@field interactable boolean Takes input; off shows the disabled state and gives up the selection
---@field navigationEnabled boolean A press makes it the selected element
---@field normalColor Color Tint when idle
---@field normalTrigger string Animation trigger named for the normal state
---@field onClick ButtonClickedEvent (read-only) The click event
---@field onClickArguments table String argument of each click listener, in the order of onClickTargets
---@field onClickMethods table Method name of each click listener, in the order of onClickTargets
---@field onClickTargets table Objects the template's click listeners call, one per listener (setting it sets their number)
---@field pressedColor Color Tint while pressed
---@field pressedTrigger string Animation trigger named for the pressed state
---@field selectedColor Color Tint while selected
---@field selectedTrigger string Animation trigger named for the selected state
---@field targetGraphic Graphic? The graphic its states show on (default: the graphic on its node)
---@field transition integer How states show: 0 none, 1 colour tint, 2 sprite swap, 3 animation trigger
Button = {}

