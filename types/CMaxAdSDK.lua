---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CMaxAdSDK
---@field enabled boolean
CMaxAdSDK = {}

---@param p1 string
function CMaxAdSDK:ListenCallBack(p1) end

---@param p1 table
function CMaxAdSDK.InitSDK(p1) end

---@param p1 string
function CMaxAdSDK.ShowAd(p1) end

