---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class ScrollRectEvent
ScrollRectEvent = {}

---@param p1 function
---@return integer
function ScrollRectEvent:AddListener(p1) end

function ScrollRectEvent:RemoveAllListeners() end

---@param p1 integer
function ScrollRectEvent:RemoveListener(p1) end

