---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- The script host: loads luaMain and calls its frame functions
---@class CXLuaMgr : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field Instance CXLuaMgr? (read-only) The one script host (nil before it starts)
CXLuaMgr = {}

--- Stops the frame calls now and closes the script state once no script runs
function CXLuaMgr:Dispose() end

--- Hands an error message to luaMain.onLuaException
---@param message string
function CXLuaMgr:LuaException(message) end

--- Stops the frame calls and closes the script state (on the one host)
---@overload fun(p1: CXLuaMgr)
function CXLuaMgr.Dispose() end

--- Hands an error message to luaMain.onLuaException (on the one host)
---@param message string
---@overload fun(message: CXLuaMgr, p2: string)
function CXLuaMgr.LuaException(message) end

