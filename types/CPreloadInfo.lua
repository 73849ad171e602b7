---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A request for the preload list, with how to load it
---@class CPreloadInfo
---@field isAsync boolean Whether it loads in the background
---@field loadInfo CLoadInfo The request
---@overload fun(): CPreloadInfo
CPreloadInfo = {}

