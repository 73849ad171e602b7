---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Phone vibration
---@class CShakePhoneTools
CShakePhoneTools = {}

--- Vibrates for a time (the intensity is not used)
---@param milliseconds integer
---@param intensity number
function CShakePhoneTools.ShakePhone(milliseconds, intensity) end

