---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Self-check: tags survive fixing with vowel marks kept and Arabic-Indic digits
---@class NumberConversionFixTest : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field passed boolean True when its last run found every tag restored
NumberConversionFixTest = {}

