---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Runs its children together; done when all are done
---@class CSpawnContainer : IActionContainer
CSpawnContainer = {}

--- Adds a child; returns the spawn for chaining
---@param action? IAction
---@return CSpawnContainer
function CSpawnContainer:Append(action) end

--- Takes an empty spawn from the pool
---@return CSpawnContainer
function CSpawnContainer.Allocate() end

