---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class RichTextUsageExample : Component
---@field boldResult string
---@field boldText string
---@field coloredResult string
---@field coloredText string
---@field enabled boolean An enabled component of an active node gets its updates
---@field mixedResult string
---@field mixedText string
---@field passed boolean
RichTextUsageExample = {}

