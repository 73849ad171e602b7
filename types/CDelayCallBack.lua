---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Calls a function after a delay on a node
---@class CDelayCallBack : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_AssetName string Asset name handed to the call
---@field m_DelayTimer number Seconds left before the call, on scaled time; 0 or less: none pending
CDelayCallBack = {}

--- Calls fn([table,] assetName, node) after delay seconds
---@param node? Node
---@param delay number
---@param assetName string
---@param fn function
---@param table? any
function CDelayCallBack.AddDelayCallBack(node, delay, assetName, fn, table) end

