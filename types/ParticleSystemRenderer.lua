---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Draws a particle effect
---@class ParticleSystemRenderer : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field lengthScale number
---@field lightmapIndex integer Which lightmap of the scene's set it reads, -1 for none
---@field lightmapScaleOffset Vector4 Scale (x, y) and offset (z, w) from its UV2 into the lightmap
---@field renderMode integer
---@field sharedMaterial Material The material drawn with
---@field sortingOrder integer Kept for templates; the world pass does not order by it
ParticleSystemRenderer = {}

