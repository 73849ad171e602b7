---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- The running program
---@class Application
Application = {}

--- Ends the run with an exit status (0 when none)
---@param code? integer
function Application.Quit(code) end

