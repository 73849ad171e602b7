---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Runs action trees, advancing each one every frame
---@class CActionMgr
---@field Instance CActionMgr? (read-only) The one action manager
CActionMgr = {}

--- Prepares the manager (the framework calls it at start)
function CActionMgr:Init() end

--- Starts running a tree; it is disposed when it finishes
---@param tree IActionContainer
function CActionMgr:RunAction(tree) end

--- Stops a running tree and disposes it
---@param tree IActionContainer
function CActionMgr:StopAction(tree) end

--- Advances every running tree by one frame (the framework calls it)
function CActionMgr:Update() end

