---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- One load request: which asset, and what to call when it has loaded
---@class CLoadInfo
---@field assetBundleName string Bundle name
---@field assetBundlePath string Bundle file path (filled by the manager)
---@field loadCompleted function? Called with (resName, bundle, otherInfo) when loaded (nil for none)
---@field otherInfo any Any value handed back to loadCompleted
---@field resName string Asset name inside the bundle
---@overload fun(): CLoadInfo
CLoadInfo = {}

