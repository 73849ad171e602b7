---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- The event bus: handlers registered under integer keys, called in registration order by a broadcast
---@class CEventMgr : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field Instance CEventMgr? (read-only) The one event manager
CEventMgr = {}

--- Calls the key's handlers with param; isRemove drops them afterwards; a handler's error reaches the caller
---@param eventKey integer
---@param isRemove? boolean
---@param param? any
function CEventMgr:BroadcastEvent(eventKey, isRemove, param) end

--- Removes every registration
function CEventMgr:Clear() end

--- Prepares the manager (the framework calls it at start)
function CEventMgr:Init() end

--- Registers fn(param...) under a key; returns the registration's unique id
---@param eventKey integer
---@param fn function
---@param param? any
---@return integer
function CEventMgr:RegisterEvent(eventKey, fn, param) end

--- Removes every registration of a key
---@param eventKey integer
function CEventMgr:RemoveByEventKey(eventKey) end

--- Removes one registration
---@param uniqueId integer
function CEventMgr:RemoveByUniqueId(uniqueId) end

