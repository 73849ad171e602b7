---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class LayerMask
LayerMask = {}

---@param ... any
function LayerMask.GetMask(...) end

---@param p1 integer
---@return string
function LayerMask.LayerToName(p1) end

---@param p1 string
---@return integer
function LayerMask.NameToLayer(p1) end

---@param p1 integer
---@param p2 string
function LayerMask.SetLayerName(p1, p2) end

