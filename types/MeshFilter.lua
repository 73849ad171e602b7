---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Holds the mesh a node's renderer draws
---@class MeshFilter : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field sharedMesh Mesh The mesh (nil for none)
MeshFilter = {}

