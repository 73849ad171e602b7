---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Analytics events sent to the phone's SDK
---@class CVandrelAnalyticsSDK
CVandrelAnalyticsSDK = {}

--- Sends an attribution event by token
---@param token string
function CVandrelAnalyticsSDK.AdjustEvent(token) end

--- Sends an event text
---@param event string
function CVandrelAnalyticsSDK.CustomEvent(event) end

--- Sends an error report text
---@param event string
function CVandrelAnalyticsSDK.CustomEventErrorCatch(event) end

--- Prepares the SDK
function CVandrelAnalyticsSDK.InitSDK() end

--- Sets the properties sent with every event
---@param properties string
function CVandrelAnalyticsSDK.SetDynamicSuperPropertiesDelegate(properties) end

--- Sets the user type property
---@param value string
function CVandrelAnalyticsSDK.SetUserTypeProperty(value) end

