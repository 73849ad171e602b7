---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Object
Object = {}

---@return integer
function Object:GetInstanceID() end

---@param p1? Object
function Object.Destroy(p1) end

