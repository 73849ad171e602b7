---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A per-screen cache in front of the resource manager, released with one Clear
---@class CMiniResLoader
---@overload fun(): CMiniResLoader
CMiniResLoader = {}

--- Releases every reference the loader holds
function CMiniResLoader:Clear() end

--- Loads in the background and calls callback(asset) (nil when missing); a cached asset at once
---@param abName? string
---@param resName? string
---@param callback? function
---@param kind? string
function CMiniResLoader:LoadResAsync(abName, resName, callback, kind) end

--- The asset now, cached for repeat requests; nil when missing or of another kind
---@param abName? string
---@param resName string
---@param kind? string
---@return Asset
function CMiniResLoader:LoadResSync(abName, resName, kind) end

--- Releases one cached asset
---@param abName string
---@param resName string
function CMiniResLoader:UnloadRes(abName, resName) end

