---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

--- The ears of the scene: 3D sources are heard from the enabled listener's node
---@class AudioListener : Component
---@field enabled boolean An enabled component of an active node gets its updates
AudioListener = {}

