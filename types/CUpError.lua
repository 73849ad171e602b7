---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Error texts already reported, so each is reported once
---@class CUpError
---@field m_errorList string[] (read-only) The error texts
---@field Instance CUpError? (read-only) The one error list
CUpError = {}

--- Adds an error text
---@param value string
function CUpError:AddErrorStr(value) end

--- True when the list holds the text
---@param value string
---@return boolean
function CUpError:IsHaveValue(value) end

