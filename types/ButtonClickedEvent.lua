---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A list of listeners called when the event fires
---@class ButtonClickedEvent
ButtonClickedEvent = {}

--- Adds a listener; returns its id
---@param fn function
---@return integer
function ButtonClickedEvent:AddListener(fn) end

--- Number of listeners wired in the template
---@return integer
function ButtonClickedEvent:GetPersistentEventCount() end

--- Calls every listener
function ButtonClickedEvent:Invoke() end

--- Removes every listener added by scripts
function ButtonClickedEvent:RemoveAllListeners() end

--- Removes a listener by id
---@param id integer
function ButtonClickedEvent:RemoveListener(id) end

