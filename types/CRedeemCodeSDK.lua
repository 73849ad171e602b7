---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Redeem codes; answers come to the stored callback
---@class CRedeemCodeSDK
---@field enabled boolean An enabled component of an active node gets its updates
CRedeemCodeSDK = {}

--- Hands an SDK answer to the stored callback
---@param param string
function CRedeemCodeSDK:ListenCallBack(param) end

--- Stores the answer callback fn(table, param)
---@param table table
---@param fn function
function CRedeemCodeSDK.InitSDK(table, fn) end

--- Redeems a code
---@param code string
function CRedeemCodeSDK.Request(code) end

