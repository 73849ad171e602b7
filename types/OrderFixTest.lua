---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class OrderFixTest : Component
---@field enabled boolean
---@field passed boolean
OrderFixTest = {}

