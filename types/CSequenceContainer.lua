---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Runs its children one after another
---@class CSequenceContainer : IActionContainer
---@field m_Index integer Index of the child now running
CSequenceContainer = {}

--- Adds a child at the end; returns the sequence for chaining
---@param action? IAction
---@return CSequenceContainer
function CSequenceContainer:Append(action) end

--- Takes an empty sequence from the pool
---@return CSequenceContainer
function CSequenceContainer.Allocate() end

