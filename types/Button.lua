---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A clickable element
---@class Button : Selectable
---@field colorMultiplier number
---@field disabledColor Color
---@field disabledTrigger string
---@field enabled boolean An enabled component of an active node gets its updates
---@field fadeDuration number
---@field highlightedColor Color
---@field highlightedTrigger string
---@field interactable boolean
---@field navigationEnabled boolean
---@field normalColor Color
---@field normalTrigger string
---@field onClick ButtonClickedEvent (read-only) The click event
---@field onClickArguments table
---@field onClickMethods table
---@field onClickTargets table
---@field pressedColor Color
---@field pressedTrigger string
---@field selectedColor Color
---@field selectedTrigger string
---@field targetGraphic Graphic? The graphic tinted by its state
---@field transition integer
Button = {}

