---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- An interface element that can be selected and interacted with
---@class Selectable : Component
---@field colorMultiplier number
---@field disabledColor Color
---@field disabledTrigger string
---@field enabled boolean An enabled component of an active node gets its updates
---@field fadeDuration number
---@field highlightedColor Color
---@field highlightedTrigger string
---@field image Image? (read-only) Its image
---@field interactable boolean
---@field navigationEnabled boolean
---@field normalColor Color
---@field normalTrigger string
---@field pressedColor Color
---@field pressedTrigger string
---@field selectedColor Color
---@field selectedTrigger string
---@field targetGraphic Graphic? The graphic tinted by its state
---@field transition integer
Selectable = {}

--- True when it takes input
---@return boolean
function Selectable:IsInteractable() end

--- Makes it the selected element
function Selectable:Select() end

