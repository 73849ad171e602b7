---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Saved game data on the server; answers come to the stored callback
---@class CVandrelServerSDK
---@field enabled boolean An enabled component of an active node gets its updates
CVandrelServerSDK = {}

--- Hands an SDK answer to the stored callback
---@param param string
function CVandrelServerSDK:ListenCallBack(param) end

--- Deletes the saved data
function CVandrelServerSDK.DeleteData() end

--- Stores the answer callback fn(table, param)
---@param table table
---@param fn function
function CVandrelServerSDK.InitSDK(table, fn) end

--- Changes the diamond balance
---@param param string
function CVandrelServerSDK.ModifyDiamondData(param) end

--- Asks for the saved game data
function CVandrelServerSDK.RequestGameData() end

--- Uploads the game data
---@param gameData string
function CVandrelServerSDK.UploadGameData(gameData) end

