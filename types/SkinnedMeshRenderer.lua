---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Draws a mesh deformed by bone nodes
---@class SkinnedMeshRenderer : Renderer
---@field bones Node?[] The bone nodes, in the mesh's bone order
---@field enabled boolean An enabled component of an active node gets its updates
---@field lightmapIndex integer Which lightmap of the scene's set it reads, -1 for none
---@field lightmapScaleOffset Vector4 Scale (x, y) and offset (z, w) from its UV2 into the lightmap
---@field rootBone Node? Top node of the skeleton; kept for copies, skinning uses bones
---@field sharedMesh Mesh The skinned mesh
---@field sortingOrder integer Kept for templates; the world pass does not order by it
SkinnedMeshRenderer = {}

