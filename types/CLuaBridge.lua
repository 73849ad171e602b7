---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CLuaBridge
CLuaBridge = {}

---@param p1 integer
---@return string?
function CLuaBridge.GetLanguage(p1) end

---@param p1 string
function CLuaBridge.SetConfigManager(p1) end

