---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class NumberConversionFixTest : Component
---@field enabled boolean
---@field passed boolean
NumberConversionFixTest = {}

