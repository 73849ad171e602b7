---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Forwards its node's 2D collision and trigger events to script functions
---@class ColliderTrriger : Component
---@field enabled boolean An enabled component of an active node gets its updates
ColliderTrriger = {}

--- Calls fn(collision, obj) when a 2D collision starts (nil clears)
---@param fn? function
---@param obj? any
function ColliderTrriger:SetCollisionEnter2DCall(fn, obj) end

--- Calls fn(collision, obj) when a 2D collision ends (nil clears)
---@param fn? function
---@param obj? any
function ColliderTrriger:SetCollisionExit2DCall(fn, obj) end

--- Calls fn(collider, obj) when a collider enters the trigger (nil clears)
---@param fn? function
---@param obj? any
function ColliderTrriger:SetTriggerEnter2DCall(fn, obj) end

--- Calls fn(collider, obj) when a collider leaves the trigger (nil clears)
---@param fn? function
---@param obj? any
function ColliderTrriger:SetTriggerExit2DCall(fn, obj) end

