---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Mesh : Asset
---@field colors Color[]
---@field normals Vector3[]
---@field subMeshCount integer (read-only)
---@field uv Vector2[]
---@field uv2 Vector2[]
---@field vertexCount integer (read-only)
---@field vertices Vector3[]
---@overload fun(): Mesh
---@overload fun(p1: string): Mesh
Mesh = {}

---@param p1? integer
---@return integer[]
function Mesh:GetTriangles(p1) end

function Mesh:RecalculateBounds() end

function Mesh:RecalculateNormals() end

---@param p1 integer[]
---@param p2? integer
---@return boolean
function Mesh:SetTriangles(p1, p2) end

