---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A list of listeners called when the event fires
---@class SliderEvent
SliderEvent = {}

--- Adds a listener; returns its id
---@param fn function
---@return integer
function SliderEvent:AddListener(fn) end

--- Removes every listener added by scripts
function SliderEvent:RemoveAllListeners() end

--- Removes a listener by id
---@param id integer
function SliderEvent:RemoveListener(id) end

