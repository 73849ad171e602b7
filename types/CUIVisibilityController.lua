---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Hides the children of a content rectangle while they are off screen
---@class CUIVisibilityController : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_isVisible boolean (read-only) True while on screen
---@field m_maxX number (read-only) Horizontal screen limit
---@field m_maxY number (read-only) Vertical screen limit
CUIVisibilityController = {}

