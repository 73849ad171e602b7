---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class MeshCollider : Collider
---@field enabled boolean
---@field isTrigger boolean
---@field triangles table
---@field vertices table
MeshCollider = {}

---@param p1 Vector3[]
---@param p2 integer[]
function MeshCollider:SetMesh(p1, p2) end

