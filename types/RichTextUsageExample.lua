---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Self-check: coloured, bold and mixed sample texts keep their tags after fixing
---@class RichTextUsageExample : Component
---@field boldResult string Fixed form of boldText
---@field boldText string Input with bold, italic and size tags
---@field coloredResult string Fixed form of coloredText
---@field coloredText string Input with a colour tag
---@field enabled boolean An enabled component of an active node gets its updates
---@field mixedResult string Fixed form of mixedText
---@field mixedText string Input mixing colour, bold and italic tags
---@field passed boolean True when its last run found every tag restored
RichTextUsageExample = {}

