---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class RichTextDebugTest : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field passed boolean
---@field result1 string
---@field result2 string
---@field result3 string
---@field testCase1 string
---@field testCase2 string
---@field testCase3 string
RichTextDebugTest = {}

