---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- The current language tag
---@class CLanguageState
---@field lanTag string The language tag ("en" at start)
CLanguageState = {}

--- Sets the language tag
---@param tag string
function CLanguageState.SetLanTag(tag) end

