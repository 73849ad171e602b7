---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- Draws a node with materials
---@class Renderer : Component
---@field enabled boolean An enabled component of an active node gets its updates
---@field lightmapIndex integer
---@field lightmapScaleOffset Vector4
---@field material Material (read-only) This renderer's own copy of its material (made on first read)
---@field sharedMaterial Material The material shared with other renderers
---@field sortingOrder integer
Renderer = {}

