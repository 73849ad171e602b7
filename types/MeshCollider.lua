---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A triangle mesh collision shape
---@class MeshCollider : Collider
---@field enabled boolean An enabled component of an active node gets its updates
---@field isTrigger boolean A trigger volume: overlaps call OnTriggerEnter / OnTriggerExit on both nodes
---@field triangles table Three vertex indices a triangle; a list with a bad index is refused whole
---@field vertices table Mesh corners in the node's local space; set these before the triangles
MeshCollider = {}

--- Sets the shape from vertices and index triples
---@param vertices Vector3[]
---@param triangles integer[]
function MeshCollider:SetMesh(vertices, triangles) end

