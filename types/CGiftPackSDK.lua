---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CGiftPackSDK
---@field enabled boolean
CGiftPackSDK = {}

---@param p1 string
function CGiftPackSDK:ListenCallBack(p1) end

---@param p1 table
---@param p2 function
function CGiftPackSDK.InitSDK(p1, p2) end

---@param p1 string
function CGiftPackSDK.RequestGiftPackCfg(p1) end

