---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A list of listeners called when the event fires
---@class ScrollRectEvent
ScrollRectEvent = {}

--- Adds a listener; returns its id
---@param fn function
---@return integer
function ScrollRectEvent:AddListener(fn) end

--- Removes every listener added by scripts
function ScrollRectEvent:RemoveAllListeners() end

--- Removes a listener by id
---@param id integer
function ScrollRectEvent:RemoveListener(id) end

