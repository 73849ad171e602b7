---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Alpha and input settings for a whole subtree
---@class CanvasGroup : Component
---@field alpha number Opacity multiplied into every graphic below, 0 to 1 (clamped)
---@field blocksRaycasts boolean Off: the graphics below take no pointer hits
---@field enabled boolean An enabled component of an active node gets its updates
---@field ignoreParentGroups boolean The groups above no longer apply below it (alpha, interactable, hits)
---@field interactable boolean Off makes the controls below not interactable
CanvasGroup = {}

