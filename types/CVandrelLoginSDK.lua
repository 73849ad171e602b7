---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CVandrelLoginSDK
---@field enabled boolean
CVandrelLoginSDK = {}

---@param p1 string
function CVandrelLoginSDK:ListenCallBack(p1) end

---@param p1 string
function CVandrelLoginSDK.BindThirdAccount(p1) end

---@param p1 table
---@param p2 function
function CVandrelLoginSDK.InitSDK(p1, p2) end

---@param p1 string
function CVandrelLoginSDK.Login(p1) end

function CVandrelLoginSDK.RequestCountryCode() end

---@param p1 string
function CVandrelLoginSDK.SetCreateRoleTimeStamp(p1) end

