---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Light : Component
---@field color Color
---@field enabled boolean
---@field intensity number
---@field type integer
Light = {}

