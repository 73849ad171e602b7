---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CVandrelActivitysSDK
---@field enabled boolean
CVandrelActivitysSDK = {}

---@param p1 string
function CVandrelActivitysSDK:ListenCallBack(p1) end

---@param p1 string
function CVandrelActivitysSDK.GetActivitysData(p1) end

---@param p1 table
---@param p2 function
function CVandrelActivitysSDK.InitSDK(p1, p2) end

