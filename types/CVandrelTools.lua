---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Privacy settings of the phone's SDK
---@class CVandrelTools
CVandrelTools = {}

--- Opens the privacy options screen
function CVandrelTools.ShowPrivacyOption() end

