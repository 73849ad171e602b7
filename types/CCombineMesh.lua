---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class CCombineMesh : Component
---@field enabled boolean
---@field m_notMerge Transform?[]
---@field mergeObjs table<string, Node?> (read-only)
CCombineMesh = {}

function CCombineMesh:MergeMesh() end

function CCombineMesh:RefreshMergeMesh() end

---@param p1 boolean
function CCombineMesh:SetMergeMeshActive(p1) end

