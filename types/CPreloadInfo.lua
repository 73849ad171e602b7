---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CPreloadInfo
---@field isAsync boolean
---@field loadInfo CLoadInfo
---@overload fun(): CPreloadInfo
CPreloadInfo = {}

