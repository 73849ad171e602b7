---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Static calls into the phone's Java classes
---@class CJavaNativeAccessBridge : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field Instance CJavaNativeAccessBridge? (read-only) The bridge component (nil before Init)
CJavaNativeAccessBridge = {}

--- Calls a static Java method (param nil: no argument)
---@param classPath string
---@param funcName string
---@param param? string
function CJavaNativeAccessBridge.CallNativeFunc(classPath, funcName, param) end

--- Calls a static Java method and returns its text result
---@param classPath string
---@param funcName string
---@param param? string
---@return string
function CJavaNativeAccessBridge.CallNativeFuncReturnValue(classPath, funcName, param) end

--- Makes the bridge node once
function CJavaNativeAccessBridge.Init() end

