---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A behaviour or part attached to a node; declared fields read and write as members
---@class Component : Object
---@field enabled boolean Whether it runs
---@field isActiveAndEnabled boolean (read-only) True when enabled and its node is active
---@field node Node? (read-only) The node it is on
---@field transform Transform (read-only) The node's transform
---@field typeName string (read-only) Its type name
Component = {}

--- Destroys the component at the end of the frame
function Component:Destroy() end

--- A component of its node by type name; nil when none
---@param typeName string
---@return Component?
function Component:GetComponent(typeName) end

