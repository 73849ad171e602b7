---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Account login through the phone's SDK; answers come to the stored callback
---@class CVandrelLoginSDK
---@field enabled boolean An enabled component of an active node gets its updates
CVandrelLoginSDK = {}

--- Hands an SDK answer to the stored callback
---@param param string
function CVandrelLoginSDK:ListenCallBack(param) end

--- Links a third-party account
---@param accountType string
function CVandrelLoginSDK.BindThirdAccount(accountType) end

--- Stores the answer callback fn(table, param) (a second call keeps the first)
---@param table table
---@param fn function
function CVandrelLoginSDK.InitSDK(table, fn) end

--- Starts a login of a kind
---@param loginType string
function CVandrelLoginSDK.Login(loginType) end

--- Asks for the player's country code
function CVandrelLoginSDK.RequestCountryCode() end

--- Sends the role creation time
---@param timeStamp string
function CVandrelLoginSDK.SetCreateRoleTimeStamp(timeStamp) end

