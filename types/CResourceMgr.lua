---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Loads assets from bundles, counting references per bundle and its dependencies
---@class CResourceMgr : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field Instance CResourceMgr? (read-only) The one resource manager
---@field s_TaskIdGenerator integer Last background task id given out (ids run 1 to 1000000, then start again)
CResourceMgr = {}

--- Logs one line per loaded bundle record
function CResourceMgr:DebugInfo() end

--- Opens the asset root's manifest bundle (the framework calls it at start)
function CResourceMgr:Init() end

--- Opens a bundle, counted like a load; nil when its file did not open
---@param abName string
---@return AssetBundle
function CResourceMgr:LoadAssetBundle(abName) end

--- Loads an audio clip now
---@param abName string
---@param audioName string
---@return AudioClip
function CResourceMgr:LoadAudio(abName, audioName) end

--- Loads a node template now
---@param abName string
---@param objName string
---@return NodeTemplate
function CResourceMgr:LoadGameObject(abName, objName) end

--- A loose image file of the asset root as a sprite; nil on failure
---@param name string
---@return Sprite
function CResourceMgr:LoadImage(name) end

--- Loads a material now
---@param abName string
---@param objName string
---@return Material
function CResourceMgr:LoadMaterial(abName, objName) end

--- Loads an asset of any kind now
---@param abName string
---@param resName string
---@return Asset
function CResourceMgr:LoadObject(abName, resName) end

--- Queues a background load; loadCompleted runs in a later frame; returns the task
---@param loadInfo? CLoadInfo
---@return CAsyncLoadTask
function CResourceMgr:LoadResAsync(loadInfo) end

--- Loads a request's asset now (loadCompleted called at once) or in the background
---@param loadInfo? CLoadInfo
---@param isAsync? boolean
function CResourceMgr:LoadResObject(loadInfo, isAsync) end

--- Loads an asset now (kind: asset kind name, any when omitted); nil when the bundle lacks it
---@param abName string
---@param resName string
---@param kind? string
---@return Asset
function CResourceMgr:LoadResSync(abName, resName, kind) end

--- Loads a sprite now
---@param abName string
---@param spriteName string
---@return Sprite
function CResourceMgr:LoadSprite(abName, spriteName) end

--- A text asset of the built-in resources; nil when absent
---@param resPath string
---@return TextAsset
function CResourceMgr:ResLoadTextAsset(resPath) end

--- Releases one reference on a bundle and its dependencies
---@param abName string
function CResourceMgr:UnloadAssetBundle(abName) end

--- Lower-cases a bundle name and adds the bundle suffix when missing
---@param name string
---@return string
function CResourceMgr.FormatAssetBundlePostfix(name) end

