---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Debug
Debug = {}

---@param ... any
function Debug.Log(...) end

---@param ... any
function Debug.LogError(...) end

---@param ... any
function Debug.LogWarning(...) end

