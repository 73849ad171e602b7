---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- A directional light along its node's +z; the brightest enabled one lights the scene
---@class Light : Component
---@field color Color Light colour
---@field enabled boolean An enabled component of an active node gets its updates
---@field intensity number Brightness multiplier (default 1)
---@field type integer 1, directional (the only kind)
Light = {}

