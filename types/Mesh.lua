---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Triangles with vertex data; scripts may build one
---@class Mesh : Asset
---@field colors Color[] Vertex colours
---@field normals Vector3[] Vertex normals
---@field subMeshCount integer (read-only) Number of sub-meshes
---@field uv Vector2[] First texture coordinates
---@field uv2 Vector2[] Second texture coordinates (lightmaps)
---@field vertexCount integer (read-only) Number of vertices
---@field vertices Vector3[] Vertex positions
---@overload fun(): Mesh
---@overload fun(name: string): Mesh
Mesh = {}

--- A sub-mesh's vertex indices
---@param submesh? integer
---@return integer[]
function Mesh:GetTriangles(submesh) end

--- Computes the bounds from the vertices
function Mesh:RecalculateBounds() end

--- Computes normals from the triangles
function Mesh:RecalculateNormals() end

--- Sets a sub-mesh's triangles as vertex index triples
---@param indices integer[]
---@param submesh? integer
---@return boolean
function Mesh:SetTriangles(indices, submesh) end

