---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CNativeBridgeSDK
CNativeBridgeSDK = {}

---@return integer
function CNativeBridgeSDK.GetPhoneTopHeight() end

---@param p1 string
function CNativeBridgeSDK.OpenFeedback(p1) end

function CNativeBridgeSDK.OpenStarEvaluation() end

---@param p1 string
function CNativeBridgeSDK.OpenUrl(p1) end

function CNativeBridgeSDK.SetTestCrash() end

