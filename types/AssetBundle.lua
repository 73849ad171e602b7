---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- An open asset bundle
---@class AssetBundle
---@field name string (read-only) The bundle's name
AssetBundle = {}

--- True when the bundle holds an asset of that name
---@param name string
---@return boolean
function AssetBundle:Contains(name) end

--- Names of every asset in the bundle
---@return string[]
function AssetBundle:GetAllAssetNames() end

--- Loads one asset by name (kind: asset kind name, any when omitted)
---@param name string
---@param kind? string
---@return Asset
function AssetBundle:LoadAsset(name, kind) end

