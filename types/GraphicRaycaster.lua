---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class GraphicRaycaster : Component
---@field enabled boolean
---@field ignoreReversedGraphics boolean
GraphicRaycaster = {}

