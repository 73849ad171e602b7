---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CResourceMgr : Component
---@field enabled boolean
---@field Instance CResourceMgr? (read-only)
---@field s_TaskIdGenerator integer
CResourceMgr = {}

function CResourceMgr:DebugInfo() end

function CResourceMgr:Init() end

---@param p1 string
---@return AssetBundle
function CResourceMgr:LoadAssetBundle(p1) end

---@param p1 string
---@param p2 string
---@return AudioClip
function CResourceMgr:LoadAudio(p1, p2) end

---@param p1 string
---@param p2 string
---@return NodeTemplate
function CResourceMgr:LoadGameObject(p1, p2) end

---@param p1 string
---@return Sprite
function CResourceMgr:LoadImage(p1) end

---@param p1 string
---@param p2 string
---@return Material
function CResourceMgr:LoadMaterial(p1, p2) end

---@param p1 string
---@param p2 string
---@return Asset
function CResourceMgr:LoadObject(p1, p2) end

---@param p1? CLoadInfo
---@return CAsyncLoadTask
function CResourceMgr:LoadResAsync(p1) end

---@param p1? CLoadInfo
---@param p2? boolean
function CResourceMgr:LoadResObject(p1, p2) end

---@param p1 string
---@param p2 string
---@param p3? string
---@return Asset
function CResourceMgr:LoadResSync(p1, p2, p3) end

---@param p1 string
---@param p2 string
---@return Sprite
function CResourceMgr:LoadSprite(p1, p2) end

---@param p1 string
---@return TextAsset
function CResourceMgr:ResLoadTextAsset(p1) end

---@param p1 string
function CResourceMgr:UnloadAssetBundle(p1) end

---@param p1 string
---@return string
function CResourceMgr.FormatAssetBundlePostfix(p1) end

