---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Forwards drags on its node to a script table
---@class CUIDrag : Component
---@field enabled boolean An enabled component of an active node gets its updates
CUIDrag = {}

--- Sets the table whose `this` gets the drag calls (nil clears)
---@param listener? table
function CUIDrag:Init(listener) end

--- Feeds the start of a drag
---@param position? Vector2
---@param delta? Vector2
function CUIDrag:OnBeginDrag(position, delta) end

--- Feeds a drag step
---@param position? Vector2
---@param delta? Vector2
function CUIDrag:OnDrag(position, delta) end

--- Feeds the end of a drag
---@param position? Vector2
---@param delta? Vector2
function CUIDrag:OnEndDrag(position, delta) end

