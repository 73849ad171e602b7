---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Adverts; answers go to listenCallBack of the table's `this`
---@class CMaxAdSDK
---@field enabled boolean An enabled component of an active node gets its updates
CMaxAdSDK = {}

--- Hands an SDK answer to the stored receiver
---@param param string
function CMaxAdSDK:ListenCallBack(param) end

--- Stores the table whose `this` receives the answers
---@param table table
function CMaxAdSDK.InitSDK(table) end

--- Shows an advert
---@param param string
function CMaxAdSDK.ShowAd(param) end

