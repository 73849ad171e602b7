---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class TextDirectionFixTest : Component
---@field enabled boolean
---@field passed boolean
TextDirectionFixTest = {}

