---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Self-check: three short tagged texts keep their tags after fixing
---@class SimpleRichTextTest : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field passed boolean True when its last run found every tag restored
SimpleRichTextTest = {}

