---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class MeshFilter : Component
---@field enabled boolean
---@field sharedMesh Mesh
MeshFilter = {}

