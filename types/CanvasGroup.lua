---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CanvasGroup : Component
---@field alpha number
---@field blocksRaycasts boolean
---@field enabled boolean
---@field ignoreParentGroups boolean
---@field interactable boolean
CanvasGroup = {}

