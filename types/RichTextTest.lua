---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class RichTextTest : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field passed boolean
---@field resultText string
---@field testText string
RichTextTest = {}

