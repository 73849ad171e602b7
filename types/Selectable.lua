---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Selectable : Component
---@field colorMultiplier number
---@field disabledColor Color
---@field disabledTrigger string
---@field enabled boolean
---@field fadeDuration number
---@field highlightedColor Color
---@field highlightedTrigger string
---@field image Image? (read-only)
---@field interactable boolean
---@field navigationEnabled boolean
---@field normalColor Color
---@field normalTrigger string
---@field pressedColor Color
---@field pressedTrigger string
---@field selectedColor Color
---@field selectedTrigger string
---@field targetGraphic Graphic?
---@field transition integer
Selectable = {}

---@return boolean
function Selectable:IsInteractable() end

function Selectable:Select() end

