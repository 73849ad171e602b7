---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Anything of the scene with an identity: nodes and components
---@class Object
Object = {}

--- A number unique to the object
---@return integer
function Object:GetInstanceID() end

--- Destroys a node or component at the end of the frame (nil does nothing)
---@param obj? Object
function Object.Destroy(obj) end

