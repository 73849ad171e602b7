---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Attribution events sent to the phone's SDK
---@class CAppsFlyerSDK
CAppsFlyerSDK = {}

--- Sends an event text
---@param event string
function CAppsFlyerSDK.CustomEvent(event) end

--- Prepares the SDK
function CAppsFlyerSDK.InitSDK() end

