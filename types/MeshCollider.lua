---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A triangle mesh collision shape
---@class MeshCollider : Collider
---@field enabled boolean An enabled component of an active node gets its updates
---@field isTrigger boolean
---@field triangles table
---@field vertices table
MeshCollider = {}

--- Sets the shape from vertices and index triples
---@param vertices Vector3[]
---@param triangles integer[]
function MeshCollider:SetMesh(vertices, triangles) end

