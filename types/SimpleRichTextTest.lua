---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class SimpleRichTextTest : Component
---@field enabled boolean
---@field passed boolean
SimpleRichTextTest = {}

