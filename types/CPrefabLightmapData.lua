---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CPrefabLightmapData : Component
---@field enabled boolean
---@field previewName string
---@field recordNames string[] (read-only)
CPrefabLightmapData = {}

---@param p1? Node
---@return MeshRenderer?[]
function CPrefabLightmapData:GetAllCom(p1) end

---@param p1 string
function CPrefabLightmapData:LoadLightmap(p1) end

---@param p1 string
function CPrefabLightmapData:SaveLightmap(p1) end

