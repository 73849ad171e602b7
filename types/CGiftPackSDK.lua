---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Gift pack offers; answers come to the stored callback
---@class CGiftPackSDK
---@field enabled boolean An enabled component of an active node gets its updates
CGiftPackSDK = {}

--- Hands an SDK answer to the stored callback
---@param param string
function CGiftPackSDK:ListenCallBack(param) end

--- Stores the answer callback fn(table, param)
---@param table table
---@param fn function
function CGiftPackSDK.InitSDK(table, fn) end

--- Asks for the gift pack settings
---@param param string
function CGiftPackSDK.RequestGiftPackCfg(param) end

