---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Light : Component
---@field color Color
---@field enabled boolean An enabled component of an active node gets its updates
---@field intensity number
---@field type integer
Light = {}

