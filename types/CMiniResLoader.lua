---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CMiniResLoader
---@overload fun(): CMiniResLoader
CMiniResLoader = {}

function CMiniResLoader:Clear() end

--- Loads in the background and calls callback(asset) (nil when missing); a cached asset at once
---@param abName? string
---@param resName? string
---@param callback? function
---@param kind? string
function CMiniResLoader:LoadResAsync(abName, resName, callback, kind) end

---@param p1? string
---@param p2 string
---@param p3? string
---@return Asset
function CMiniResLoader:LoadResSync(p1, p2, p3) end

---@param p1 string
---@param p2 string
function CMiniResLoader:UnloadRes(p1, p2) end

