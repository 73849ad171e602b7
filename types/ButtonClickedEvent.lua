---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class ButtonClickedEvent
ButtonClickedEvent = {}

---@param p1 function
---@return integer
function ButtonClickedEvent:AddListener(p1) end

---@return integer
function ButtonClickedEvent:GetPersistentEventCount() end

function ButtonClickedEvent:Invoke() end

function ButtonClickedEvent:RemoveAllListeners() end

---@param p1 integer
function ButtonClickedEvent:RemoveListener(p1) end

