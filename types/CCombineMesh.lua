---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Merges the static meshes under its node by material word into fewer drawn meshes
---@class CCombineMesh : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field m_notMerge Transform?[] Nodes left out of merging
---@field mergeObjs table<string, Node?> (read-only) Merged objects by material word
CCombineMesh = {}

--- Merges the parts under the node and hides them
function CCombineMesh:MergeMesh() end

--- Merges again and shows every merged object
function CCombineMesh:RefreshMergeMesh() end

--- Shows the merged objects of the switchable groups (true) or their sources (false)
---@param value boolean
function CCombineMesh:SetMergeMeshActive(value) end

