---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Baked lighting kept with a template and put back on its copies
---@class CPrefabLightmapData : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field previewName string Record shown in the editor preview
---@field recordNames string[] (read-only) Names of the saved records
CPrefabLightmapData = {}

--- Every mesh renderer under a node
---@param node? Node
---@return MeshRenderer?[]
function CPrefabLightmapData:GetAllCom(node) end

--- Puts a recorded lightmap back on the renderers
---@param name string
function CPrefabLightmapData:LoadLightmap(name) end

--- Records the renderers' lightmap settings under a name
---@param name string
function CPrefabLightmapData:SaveLightmap(name) end

