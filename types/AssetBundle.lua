---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class AssetBundle
---@field name string (read-only)
AssetBundle = {}

---@param p1 string
---@return boolean
function AssetBundle:Contains(p1) end

---@return string[]
function AssetBundle:GetAllAssetNames() end

---@param p1 string
---@param p2? string
---@return Asset
function AssetBundle:LoadAsset(p1, p2) end

