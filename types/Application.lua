---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Application
Application = {}

---@param p1? integer
function Application.Quit(p1) end

