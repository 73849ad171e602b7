---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Draws the mesh of the node's mesh filter
---@class MeshRenderer : Renderer
---@field enabled boolean An enabled component of an active node gets its updates
---@field lightmapIndex integer
---@field lightmapScaleOffset Vector4
---@field sortingOrder integer
MeshRenderer = {}

