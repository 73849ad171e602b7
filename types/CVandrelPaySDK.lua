---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Purchases through the phone's SDK; answers come to the stored callback
---@class CVandrelPaySDK
---@field enabled boolean An enabled component of an active node gets its updates
CVandrelPaySDK = {}

--- Hands an SDK answer to the stored callback
---@param param string
function CVandrelPaySDK:ListenCallBack(param) end

--- Starts a web store purchase
---@param param string
function CVandrelPaySDK.AghanimDsPay(param) end

--- Consumes a web store item
---@param param string
function CVandrelPaySDK.CostAghanimItem(param) end

--- Consumes an order
---@param param string
function CVandrelPaySDK.CostOrder(param) end

--- Asks for orders not yet consumed
function CVandrelPaySDK.GetUnconsumeOrderList() end

--- Stores the answer callback fn(table, param)
---@param table table
---@param fn function
function CVandrelPaySDK.InitSDK(table, fn) end

--- Starts a purchase
---@param param string
function CVandrelPaySDK.Pay(param) end

--- Asks for the product list
---@param param string
function CVandrelPaySDK.PullPurchaseProducts(param) end

--- Asks for the web store's parameters
function CVandrelPaySDK.RequestAghanimDynamicParameter() end

--- Asks for the web store's items
function CVandrelPaySDK.RequestAghanimItem() end

