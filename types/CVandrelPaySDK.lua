---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CVandrelPaySDK
---@field enabled boolean
CVandrelPaySDK = {}

---@param p1 string
function CVandrelPaySDK:ListenCallBack(p1) end

---@param p1 string
function CVandrelPaySDK.AghanimDsPay(p1) end

---@param p1 string
function CVandrelPaySDK.CostAghanimItem(p1) end

---@param p1 string
function CVandrelPaySDK.CostOrder(p1) end

function CVandrelPaySDK.GetUnconsumeOrderList() end

---@param p1 table
---@param p2 function
function CVandrelPaySDK.InitSDK(p1, p2) end

---@param p1 string
function CVandrelPaySDK.Pay(p1) end

---@param p1 string
function CVandrelPaySDK.PullPurchaseProducts(p1) end

function CVandrelPaySDK.RequestAghanimDynamicParameter() end

function CVandrelPaySDK.RequestAghanimItem() end

