---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class SkinnedMeshRenderer : Renderer
---@field bones Node?[]
---@field enabled boolean
---@field lightmapIndex integer
---@field lightmapScaleOffset Vector4
---@field rootBone Node?
---@field sharedMesh Mesh
---@field sortingOrder integer
SkinnedMeshRenderer = {}

