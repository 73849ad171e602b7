---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Draws the mesh of the node's mesh filter
---@class MeshRenderer : Renderer
---@field enabled boolean An enabled component of an active node gets its updates
---@field lightmapIndex integer Which lightmap of the scene's set it reads, -1 for none
---@field lightmapScaleOffset Vector4 Scale (x, y) and offset (z, w) from its UV2 into the lightmap
---@field sortingOrder integer Kept for templates; the world pass does not order by it
MeshRenderer = {}

