---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Merges skinned meshes sharing one skeleton into fewer drawn meshes
---@class CCombineSkinnedMeshes : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_notMerge Transform?[] Nodes left out of merging
---@field mergeMeshName string Name of the node holding the merged meshes
---@field mergeMeshs table<string, SkinnedMeshRenderer?> (read-only) Merged renderers by material word
CCombineSkinnedMeshes = {}

--- Merges the skinned parts and hides them
function CCombineSkinnedMeshes:MergeMesh() end

--- Merges again and shows every merged object
function CCombineSkinnedMeshes:RefreshMergeMesh() end

--- Shows the merged meshes (true) or their sources (false)
---@param value boolean
function CCombineSkinnedMeshes:SetMergeMeshActive(value) end

