---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CRedeemCodeSDK
---@field enabled boolean
CRedeemCodeSDK = {}

---@param p1 string
function CRedeemCodeSDK:ListenCallBack(p1) end

---@param p1 table
---@param p2 function
function CRedeemCodeSDK.InitSDK(p1, p2) end

---@param p1 string
function CRedeemCodeSDK.Request(p1) end

