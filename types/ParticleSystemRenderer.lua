---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Draws a particle effect
---@class ParticleSystemRenderer : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field lengthScale number
---@field lightmapIndex integer
---@field lightmapScaleOffset Vector4
---@field renderMode integer
---@field sharedMaterial Material The material drawn with
---@field sortingOrder integer
ParticleSystemRenderer = {}

