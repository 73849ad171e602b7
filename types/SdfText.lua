---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class SdfText : Component
---@field alignment integer
---@field alpha number
---@field color Color
---@field enabled boolean
---@field fontSize integer
---@field preferredWidth number (read-only)
---@field text string
SdfText = {}

