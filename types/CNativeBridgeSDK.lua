---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Phone screen and store helpers
---@class CNativeBridgeSDK
CNativeBridgeSDK = {}

--- The screen notch height in pixels (0 when unknown)
---@return integer
function CNativeBridgeSDK.GetPhoneTopHeight() end

--- Opens the feedback screen
---@param userId string
function CNativeBridgeSDK.OpenFeedback(userId) end

--- Opens the store rating prompt
function CNativeBridgeSDK.OpenStarEvaluation() end

--- Opens a web address
---@param url string
function CNativeBridgeSDK.OpenUrl(url) end

--- Does nothing (crash reporting test hook)
function CNativeBridgeSDK.SetTestCrash() end

