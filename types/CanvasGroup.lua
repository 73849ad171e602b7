---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Alpha and input settings for a whole subtree
---@class CanvasGroup : Component
---@field alpha number
---@field blocksRaycasts boolean
---@field enabled boolean An enabled component of an active node gets its updates
---@field ignoreParentGroups boolean
---@field interactable boolean
CanvasGroup = {}

