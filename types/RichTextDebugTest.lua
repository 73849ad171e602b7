---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Self-check: three editable tagged texts keep their tags after fixing
---@class RichTextDebugTest : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field passed boolean True when its last run found every tag restored
---@field result1 string Fixed form of testCase1 after a run
---@field result2 string Fixed form of testCase2 after a run
---@field result3 string Fixed form of testCase3 after a run
---@field testCase1 string First input: a greeting with a colour tag
---@field testCase2 string Second input: bold and italic Arabic words
---@field testCase3 string Third input: mixed English and Arabic with a colour tag
RichTextDebugTest = {}

