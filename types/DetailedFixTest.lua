---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class DetailedFixTest : Component
---@field enabled boolean
---@field passed boolean
DetailedFixTest = {}

