---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class SliderEvent
SliderEvent = {}

---@param p1 function
---@return integer
function SliderEvent:AddListener(p1) end

function SliderEvent:RemoveAllListeners() end

---@param p1 integer
function SliderEvent:RemoveListener(p1) end

