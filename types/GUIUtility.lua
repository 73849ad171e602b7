---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class GUIUtility
---@field systemCopyBuffer string
GUIUtility = {}

