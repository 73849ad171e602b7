---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Draws a particle effect
---@class ParticleSystemRenderer : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field lengthScale number Stretched length per unit of speed (renderMode 1)
---@field lightmapIndex integer
---@field lightmapScaleOffset Vector4
---@field renderMode integer 0 quads facing the camera, 1 stretched along each particle's velocity
---@field sharedMaterial Material The material drawn with
---@field sortingOrder integer
ParticleSystemRenderer = {}

