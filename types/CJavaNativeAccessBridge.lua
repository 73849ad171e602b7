---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CJavaNativeAccessBridge : Component
---@field enabled boolean
---@field Instance CJavaNativeAccessBridge? (read-only)
CJavaNativeAccessBridge = {}

---@param p1 string
---@param p2 string
---@param p3? string
function CJavaNativeAccessBridge.CallNativeFunc(p1, p2, p3) end

---@param p1 string
---@param p2 string
---@param p3? string
---@return string
function CJavaNativeAccessBridge.CallNativeFuncReturnValue(p1, p2, p3) end

function CJavaNativeAccessBridge.Init() end

