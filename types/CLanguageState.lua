---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CLanguageState
---@field lanTag string
CLanguageState = {}

---@param p1 string
function CLanguageState.SetLanTag(p1) end

