---@meta
-- Generated from the bindings by scripts/gen-api; do not edit.

---@class AudioListener : Component
---@field enabled boolean
AudioListener = {}

