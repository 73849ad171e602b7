---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CAppsFlyerSDK
CAppsFlyerSDK = {}

---@param p1 string
function CAppsFlyerSDK.CustomEvent(p1) end

function CAppsFlyerSDK.InitSDK() end

