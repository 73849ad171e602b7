---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Log lines from scripts
---@class Debug
Debug = {}

--- Logs its values, joined by spaces, at info level
---@param ... any
function Debug.Log(...) end

--- Logs its values at error level
---@param ... any
function Debug.LogError(...) end

--- Logs its values at warning level
---@param ... any
function Debug.LogWarning(...) end

