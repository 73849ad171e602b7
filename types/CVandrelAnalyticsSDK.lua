---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CVandrelAnalyticsSDK
CVandrelAnalyticsSDK = {}

---@param p1 string
function CVandrelAnalyticsSDK.AdjustEvent(p1) end

---@param p1 string
function CVandrelAnalyticsSDK.CustomEvent(p1) end

---@param p1 string
function CVandrelAnalyticsSDK.CustomEventErrorCatch(p1) end

function CVandrelAnalyticsSDK.InitSDK() end

---@param p1 string
function CVandrelAnalyticsSDK.SetDynamicSuperPropertiesDelegate(p1) end

---@param p1 string
function CVandrelAnalyticsSDK.SetUserTypeProperty(p1) end

