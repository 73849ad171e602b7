---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CUIVisibilityController : Component
---@field enabled boolean
---@field m_isVisible boolean (read-only)
---@field m_maxX number (read-only)
---@field m_maxY number (read-only)
CUIVisibilityController = {}

