---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class ParticleSystemRenderer : Component
---@field enabled boolean
---@field lengthScale number
---@field lightmapIndex integer
---@field lightmapScaleOffset Vector4
---@field renderMode integer
---@field sharedMaterial Material
---@field sortingOrder integer
ParticleSystemRenderer = {}

