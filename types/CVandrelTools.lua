---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CVandrelTools
CVandrelTools = {}

function CVandrelTools.ShowPrivacyOption() end

