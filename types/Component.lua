---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Component : Object
---@field enabled boolean
---@field isActiveAndEnabled boolean (read-only)
---@field node Node? (read-only)
---@field transform Transform (read-only)
---@field typeName string (read-only)
Component = {}

function Component:Destroy() end

---@param p1 string
---@return Component?
function Component:GetComponent(p1) end

