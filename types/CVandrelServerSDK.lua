---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CVandrelServerSDK
---@field enabled boolean
CVandrelServerSDK = {}

---@param p1 string
function CVandrelServerSDK:ListenCallBack(p1) end

function CVandrelServerSDK.DeleteData() end

---@param p1 table
---@param p2 function
function CVandrelServerSDK.InitSDK(p1, p2) end

---@param p1 string
function CVandrelServerSDK.ModifyDiamondData(p1) end

function CVandrelServerSDK.RequestGameData() end

---@param p1 string
function CVandrelServerSDK.UploadGameData(p1) end

