---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Draws a particle effect
---@class ParticleSystemRenderer : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field lengthScale number Stretched length per unit of speed (renderMode 1)
---@field lightmapIndex integer Which lightmap of the scene's set it reads, -1 for none
---@field lightmapScaleOffset Vector4 Scale (x, y) and offset (z, w) from its UV2 into the lightmap
---@field renderMode integer 0 quads facing the camera, 1 stretched along each particle's velocity
---@field sharedMaterial Material The material drawn with
---@field sortingOrder integer Kept for templates; the world pass does not order by it
ParticleSystemRenderer = {}

