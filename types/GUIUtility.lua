---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- System clipboard access
---@class GUIUtility
---@field systemCopyBuffer string The clipboard text
GUIUtility = {}

