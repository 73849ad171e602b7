---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- The configuration table scripts give the framework
---@class CLuaBridge
CLuaBridge = {}

--- The configuration's text for a language id (nil when none)
---@param id integer
---@return string?
function CLuaBridge.GetLanguage(id) end

--- Binds the global of that name as the configuration table
---@param name string
function CLuaBridge.SetConfigManager(name) end

