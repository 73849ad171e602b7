---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CXLuaMgr : Component
---@field enabled boolean
---@field Instance CXLuaMgr? (read-only)
CXLuaMgr = {}

function CXLuaMgr:Dispose() end

---@param p1 string
function CXLuaMgr:LuaException(p1) end

---@overload fun(p1: CXLuaMgr)
function CXLuaMgr.Dispose() end

---@param p1 string
---@overload fun(p1: CXLuaMgr, p2: string)
function CXLuaMgr.LuaException(p1) end

