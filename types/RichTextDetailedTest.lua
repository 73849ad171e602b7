---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Self-check: one editable text keeps each of its tags, with a full report
---@class RichTextDetailedTest : Component
---@field debugInfo string Report of the last run: input, output, each tag found and the verdict
---@field enabled boolean An enabled component of an active node gets its updates
---@field passed boolean True when its last run found every tag restored
---@field testInput string The text checked (a greeting with colour and bold tags)
RichTextDetailedTest = {}

