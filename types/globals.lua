---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- True for nil and for a destroyed object
---@param ... any
function IsNull(...) end

