---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Scene text drawn from a distance-field font
---@class SdfText : Component
---@field alignment integer
---@field alpha number
---@field color Color
---@field enabled boolean An enabled component of an active node gets its updates
---@field fontSize integer
---@field preferredWidth number (read-only) Width the content needs
---@field text string
SdfText = {}

