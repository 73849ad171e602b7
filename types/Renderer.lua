---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class Renderer : Component
---@field enabled boolean
---@field lightmapIndex integer
---@field lightmapScaleOffset Vector4
---@field material Material (read-only)
---@field sharedMaterial Material
---@field sortingOrder integer
Renderer = {}

