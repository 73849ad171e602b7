---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Hit-tests its canvas for pointers; disabled, the canvas takes no hits
---@class GraphicRaycaster : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field ignoreReversedGraphics boolean Kept for templates; graphics seen from behind take hits too
GraphicRaycaster = {}

