---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CLoadInfo
---@field assetBundleName string
---@field assetBundlePath string
---@field loadCompleted function?
---@field otherInfo any
---@field resName string
---@overload fun(): CLoadInfo
CLoadInfo = {}

