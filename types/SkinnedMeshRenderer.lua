---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Draws a mesh deformed by bone nodes
---@class SkinnedMeshRenderer : Renderer
---@field bones Node?[] The bone nodes, in the mesh's bone order
---@field enabled boolean An enabled component of an active node gets its updates
---@field lightmapIndex integer
---@field lightmapScaleOffset Vector4
---@field rootBone Node?
---@field sharedMesh Mesh The skinned mesh
---@field sortingOrder integer
SkinnedMeshRenderer = {}

