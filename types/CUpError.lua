---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CUpError
---@field m_errorList string[] (read-only)
---@field Instance CUpError? (read-only)
CUpError = {}

---@param p1 string
function CUpError:AddErrorStr(p1) end

---@param p1 string
---@return boolean
function CUpError:IsHaveValue(p1) end

