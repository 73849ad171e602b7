---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CCombineSkinnedMeshes : Component
---@field enabled boolean
---@field m_notMerge Transform?[]
---@field mergeMeshName string
---@field mergeMeshs table<string, SkinnedMeshRenderer?> (read-only)
CCombineSkinnedMeshes = {}

function CCombineSkinnedMeshes:MergeMesh() end

function CCombineSkinnedMeshes:RefreshMergeMesh() end

---@param p1 boolean
function CCombineSkinnedMeshes:SetMergeMeshActive(p1) end

