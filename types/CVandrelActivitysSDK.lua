---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Live events from the server; answers come to the stored callback
---@class CVandrelActivitysSDK
---@field enabled boolean An enabled component of an active node gets its updates
CVandrelActivitysSDK = {}

--- Hands an SDK answer to the stored callback
---@param param string
function CVandrelActivitysSDK:ListenCallBack(param) end

--- Asks for the events' data
---@param param string
function CVandrelActivitysSDK.GetActivitysData(param) end

--- Stores the answer callback fn(table, param)
---@param table table
---@param fn function
function CVandrelActivitysSDK.InitSDK(table, fn) end

