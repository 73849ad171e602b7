---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class RichTextTest : Component
---@field enabled boolean
---@field passed boolean
---@field resultText string
---@field testText string
RichTextTest = {}

